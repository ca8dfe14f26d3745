#pragma once

#include <QString>
#include <any>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// What the panel initialisation run asks of the panel module; header-only, so that the panel
// module fills it in without linking the app.
namespace norvane::app {

// The domain status as the run reads it.
struct DomainCheckState {
    bool hasActiveEndpoint = false;
    bool ready = false;    // the last check committed an endpoint
    bool degraded = false; // an endpoint is committed and the last check failed
    int revision = 0;      // of the committed endpoint
    std::optional<std::chrono::milliseconds> latency;
    std::optional<QString> errorCode;
    QString baseUri; // of the committed endpoint
};

struct InitializationDependencies {
    // The configured backend ("xboard" when none); fails with an "XB_" code.
    std::function<QCoro::Task<QString>()> resolveBackend;
    std::function<bool()> isConfigInitialized;
    // The module configuration read from the asset, handed to initializeConfig as it is.
    std::function<QCoro::Task<std::any>()> loadConfigFromAssets;
    std::function<void(const std::any&)> initializeConfig;
    // Asks the panel for the user information with the stored token.
    std::function<QCoro::Task<>()> verifyToken;
    // Whether the backend identity changed since the last run (the token is cleared then).
    std::function<QCoro::Task<bool>()> checkBackendIdentityChange;

    // The domain check of the domain status and what it left.
    std::function<QCoro::Task<>()> checkDomain;
    std::function<DomainCheckState()> domainState;
    // Waits for the panel HTTP service and for the token manager.
    std::function<QCoro::Task<>()> httpService;
    std::function<QCoro::Task<>()> tokenManager;
    std::function<QCoro::Task<bool>()> hasToken;
    std::function<QCoro::Task<>()> clearToken;

    // Classification of failures by type (the panel's error types live in the panel module).
    // A rejected token: an answer with status 401 or 403, or the panel's unauthenticated error.
    std::function<bool(const std::exception_ptr&)> isUnauthorized;
    // "XB_CERTIFICATE_ERROR" or "XB_NETWORK_TIMEOUT" for a failed HTTP request of that kind.
    std::function<std::optional<QString>(const std::exception_ptr&)> transportCode;
    // "XB_ENDPOINT_NOT_READY", or the own code of an endpoint or network configuration failure.
    std::function<std::optional<QString>(const std::exception_ptr&)> endpointCode;
};

} // namespace norvane::app
