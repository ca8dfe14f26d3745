#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/task_util.h"
#include "foundation/log/tagged_logger.h"
#include "panel/net/endpoint_snapshot.h"
#include "panel/net/xboard_http_client_factory.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class XBoardConfig;

// The outcome of one test of a race.
struct DomainTestResult {
    QString domain;
    bool success = false;
    qint64 responseTime = 0; // milliseconds
    std::optional<QString> error;
    bool viaProxy = false;
    std::optional<QString> proxy; // the proxy text as configured

    [[nodiscard]] QString toString() const;
    bool operator==(const DomainTestResult&) const = default;
};

// The winner of a race of candidate domains.
struct DomainRacingResult {
    QString domain;
    bool viaProxy = false;
    std::optional<QString> proxy; // the proxy text as configured (may hold credentials)
    qint64 responseTime = 0;      // milliseconds

    // The route names the proxy without its credentials.
    [[nodiscard]] QString toString() const;
    bool operator==(const DomainRacingResult&) const = default;
};

// A proxy text as host, port and optional credentials.
struct ParsedProxy {
    QString host;
    QString port;
    std::optional<QString> username;
    std::optional<QString> password;
    bool operator==(const ParsedProxy&) const = default;
};

// Tests candidate domains at once, directly and through each configured SOCKS5 proxy, and takes
// the first that answers with a status below 400.
class DomainRacingService : public std::enable_shared_from_this<DomainRacingService> {
public:
    static constexpr foundation::Micros connectLimit = std::chrono::seconds(5);
    static constexpr foundation::Micros answerLimit = std::chrono::seconds(8);

    struct Options {
        XBoardHttpClientFactoryOptions factory;
        // The certificate check of every test; the build's pinned authority when it has one.
        EndpointTrust trust = EndpointTrust::standard();
        std::shared_ptr<UserAgentConfig> userAgents;
        // The configured panel domains of the current provider and the proxy texts; both may
        // raise (the configuration not loaded).
        std::function<QStringList()> panelDomains;
        std::function<QStringList()> proxies;
    };
    [[nodiscard]] static std::shared_ptr<DomainRacingService> create(Options options);
    // The sources of a loaded panel configuration.
    static void useConfig(Options& options, std::shared_ptr<XBoardConfig> config);

    // Each text of `hidden` (a subscription token) is masked in the log lines.
    [[nodiscard]] QCoro::Task<std::optional<DomainRacingResult>> race(QStringList candidates,
                                                                      bool normaliseToHttps,
                                                                      QStringList proxies,
                                                                      QStringList hidden = {});
    // Single-flight: concurrent callers share one race of the configured panel domains.
    [[nodiscard]] QCoro::Task<std::optional<DomainRacingResult>> raceDefaultDomainsOnce();

    [[nodiscard]] static QString healthUrl(const QString& candidate,
                                           const QStringList& hidden = {});
    // Raises foundation::FormatError.
    [[nodiscard]] static ParsedProxy parseProxy(const QString& text);
    [[nodiscard]] static bool isAddressWithPort(const QString& hostPart);

private:
    explicit DomainRacingService(Options options) : m_options(std::move(options)) {}
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.factory.clock ? *m_options.factory.clock : foundation::Clock::current();
    }
    [[nodiscard]] QCoro::Task<DomainTestResult>
    test(QString candidate, int number, std::optional<QString> proxy, QStringList hidden);
    [[nodiscard]] QCoro::Task<std::optional<DomainRacingResult>> raceDefaults();
    struct Race;
    [[nodiscard]] static QCoro::Task<> runTest(std::shared_ptr<DomainRacingService> self,
                                               std::shared_ptr<Race> race, QString candidate,
                                               int number, std::optional<QString> proxy);

    Options m_options;
    std::optional<foundation::SharedTask<std::optional<DomainRacingResult>>> m_sharedRace;
    foundation::TaggedLogger m_log{QStringLiteral("domain_racing_service")};
};

} // namespace norvane::panel
