#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/retrying_memo.h"
#include "foundation/log/tagged_logger.h"
#include "panel/net/endpoint_snapshot.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The winner of a race of candidate domains.
struct DomainRacingResult {
    QString domain;
    bool viaProxy = false;
    std::optional<QString> proxy; // the proxy text as configured (may hold credentials)
    qint64 responseTime = 0;      // milliseconds
    bool operator==(const DomainRacingResult&) const = default;
};

enum class DomainStatus { idle, checking, ready, degraded, failed };
[[nodiscard]] QString toText(DomainStatus status); // "DomainStatus.ready"

struct DomainStatusState {
    DomainStatus status = DomainStatus::idle;
    std::optional<EndpointSnapshot> activeEndpoint;
    std::optional<EndpointSnapshot> candidate;
    std::optional<qint64> latency;
    std::optional<QString> errorCode;
    std::optional<QDateTime> lastCheckedAt;
    bool initialized = false;

    [[nodiscard]] QString toString() const;
    bool operator==(const DomainStatusState&) const = default;
};

// What a probe found: a candidate and the race's duration, or a failure code and message.
struct ProbeOutcome {
    std::optional<EndpointSnapshot> candidate;
    qint64 latency = 0;
    QString code;
    QString message;
    [[nodiscard]] bool success() const { return candidate.has_value(); }
};

// The proxy of a race winner as an endpoint proxy: scheme socks5/http/https (socks5 when none
// is given), host and integer port; the credentials are kept apart, in memory only.
struct ParsedEndpointProxy {
    QUrl uri;
    std::optional<ProxyCredentials> credentials;
};
[[nodiscard]] std::optional<ParsedEndpointProxy> parseEndpointProxy(const QString& text);

// Finds a candidate endpoint by racing the configured panel domains.
class DomainStatusService : public std::enable_shared_from_this<DomainStatusService> {
public:
    struct Options {
        std::function<QCoro::Task<>()> ensureConfig; // the panel configuration loaded
        std::function<QCoro::Task<std::optional<DomainRacingResult>>()> race;
        EndpointTrust trust = EndpointTrust::standard();
        foundation::Clock* clock = nullptr;
    };
    [[nodiscard]] static std::shared_ptr<DomainStatusService> create(Options options);

    [[nodiscard]] QCoro::Task<> ensureInitialized();
    [[nodiscard]] bool isInitialized() const { return m_initialized; }
    // Never raises: failures are DOMAIN_PROBE_NO_WINNER or DOMAIN_PROBE_EXCEPTION.
    [[nodiscard]] QCoro::Task<ProbeOutcome> probe();
    void release();

private:
    explicit DomainStatusService(Options options) : m_options(std::move(options)) {}
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }
    [[nodiscard]] QCoro::Task<> initialize();
    [[nodiscard]] EndpointSnapshot candidateFor(const DomainRacingResult& winner) const;

    Options m_options;
    foundation::RetryingMemo<void> m_init;
    bool m_initialized = false;
    foundation::TaggedLogger m_log{QStringLiteral("domain_status_service")};
};

// Publishes what the endpoint checks found and commits the candidates that pass.
class DomainStatusNotifier : public std::enable_shared_from_this<DomainStatusNotifier> {
public:
    [[nodiscard]] static std::shared_ptr<DomainStatusNotifier>
    create(std::shared_ptr<DomainStatusService> service, std::shared_ptr<ActiveEndpoint> endpoint,
           foundation::Clock* clock = nullptr);

    [[nodiscard]] const DomainStatusState& state() const { return m_state; }
    [[nodiscard]] ChangeFeed<DomainStatusState>& changes() { return m_changes; }

    [[nodiscard]] QCoro::Task<> initialize();
    [[nodiscard]] QCoro::Task<> checkDomain();
    // Releases the notifier and its service; results that arrive later change nothing.
    void release();
    [[nodiscard]] bool isReleased() const { return m_released; }

private:
    DomainStatusNotifier(std::shared_ptr<DomainStatusService> service,
                         std::shared_ptr<ActiveEndpoint> endpoint, foundation::Clock* clock)
        : m_service(std::move(service)), m_endpoint(std::move(endpoint)), m_clock(clock) {}
    void setState(DomainStatusState next);
    [[nodiscard]] DomainStatus failedOrDegraded() const {
        return m_endpoint->current() ? DomainStatus::degraded : DomainStatus::failed;
    }
    [[nodiscard]] QDateTime now() const {
        return (m_clock ? *m_clock : foundation::Clock::current()).now();
    }

    std::shared_ptr<DomainStatusService> m_service;
    std::shared_ptr<ActiveEndpoint> m_endpoint;
    foundation::Clock* m_clock;
    DomainStatusState m_state;
    ChangeFeed<DomainStatusState> m_changes{QStringLiteral("domain_status_provider")};
    bool m_released = false;
    foundation::TaggedLogger m_log{QStringLiteral("domain_status_provider")};
};

} // namespace norvane::panel
