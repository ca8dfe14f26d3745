#pragma once

#include "foundation/state/container_scope.h"

#include <QDateTime>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <chrono>
#include <optional>

// The panel client's states that the app-wide start-up work and listeners watch. The panel
// module writes them; until it exists, the app's own seams do (see controllers/panel_seams.h).
namespace norvane::app {

// The panel sign-in state: signed in, the start-up check done, the cached e-mail, an error
// code ("TOKEN_EXPIRED" marks a sign-in that the panel rejected), whether an account operation
// runs, and the readable message of the last one that failed.
struct PanelSignInState {
    bool authenticated = false;
    bool initialized = false;
    std::optional<QString> cachedEmail;
    std::optional<QString> errorCode;
    bool loading = false;
    std::optional<QString> error;

    bool operator==(const PanelSignInState&) const = default;
};
BOOST_DESCRIBE_STRUCT(PanelSignInState, (),
                      (authenticated, initialized, cachedEmail, errorCode, loading, error))

inline const QString tokenExpiredCode = QStringLiteral("TOKEN_EXPIRED");

enum class SubscriptionImportStatus { idle, downloading, validating, saving, success, failed };
BOOST_DESCRIBE_ENUM(SubscriptionImportStatus, idle, downloading, validating, saving, success,
                    failed)

// Whether a subscription import or update is in progress, with its message and status.
struct SubscriptionImportState {
    bool isImporting = false;
    QString message;
    SubscriptionImportStatus status = SubscriptionImportStatus::idle;

    bool operator==(const SubscriptionImportState&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionImportState, (), (isImporting, message, status))

// Where the panel initialisation run stands.
enum class InitializationStatus {
    idle,
    initializing,
    readyGuest,
    readyAuthenticated,
    recoverableError
};
BOOST_DESCRIBE_ENUM(InitializationStatus, idle, initializing, readyGuest, readyAuthenticated,
                    recoverableError)

[[nodiscard]] inline bool isReady(InitializationStatus status) {
    return status == InitializationStatus::readyGuest ||
           status == InitializationStatus::readyAuthenticated;
}

// The stages of the panel initialisation run, in order.
enum class InitializationStage {
    loadingConfig,
    checkingDomain,
    initializingNetwork,
    restoringSession
};
BOOST_DESCRIBE_ENUM(InitializationStage, loadingConfig, checkingDomain, initializingNetwork,
                    restoringSession)

// What the panel initialisation run has reached; `retryable` holds in every error state.
struct InitializationState {
    InitializationStatus status = InitializationStatus::idle;
    InitializationStage stage = InitializationStage::loadingConfig;
    std::optional<QString> errorCode;
    bool retryable = false;
    bool degraded = false;
    int endpointRevision = 0;
    std::optional<std::chrono::milliseconds> latency;
    std::optional<QDateTime> lastChecked;

    bool operator==(const InitializationState&) const = default;
};
BOOST_DESCRIBE_STRUCT(InitializationState, (),
                      (status, stage, errorCode, retryable, degraded, endpointRevision, latency,
                       lastChecked))

// The plan ids of the signed-in user's records, each known once its record is loaded: the user
// record's (none when the user has no plan) and the subscription record's (0 for none).
struct PanelPlanState {
    bool userLoaded = false;
    std::optional<qint64> userPlanId;
    std::optional<qint64> subscriptionPlanId;

    [[nodiscard]] bool hasNoPlan() const {
        return (userLoaded && !userPlanId) || subscriptionPlanId == 0;
    }
    bool operator==(const PanelPlanState&) const = default;
};

extern const foundation::ValueProvider<PanelSignInState> xboardAuthStateProvider;
extern const foundation::ValueProvider<PanelPlanState> panelPlanProvider;
extern const foundation::ValueProvider<SubscriptionImportState> subscriptionImportStateProvider;
// The run's status alone; written together with `initializationProvider`.
extern const foundation::ValueProvider<InitializationStatus> initializationStatusProvider;
extern const foundation::ValueProvider<InitializationState> initializationProvider;

} // namespace norvane::app
