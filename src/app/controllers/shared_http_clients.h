#pragma once

#include "foundation/async/clock.h"
#include "system/ip_lookup_routing.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// Cancels the requests of one lookup; copies share the state. Cancelling runs each registered
// action once; an action registered afterwards runs at once.
class CancelToken {
public:
    void cancel() const;
    [[nodiscard]] bool isCancelled() const { return m_state->cancelled; }
    void onCancel(std::function<void()> action) const;
    // The same token (copies of one another).
    [[nodiscard]] bool operator==(const CancelToken& other) const {
        return m_state == other.m_state;
    }

private:
    struct State {
        bool cancelled = false;
        std::vector<std::function<void()>> actions;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The outcome of one IP lookup: success with or without an address, or an error ("cancelled").
struct IpLookupResult {
    bool success = true;
    std::optional<system::IpInfo> ipInfo;
    QString message;

    bool operator==(const IpLookupResult&) const = default;
};

// One public IP-information service: its path and the key of its country code (the address
// is always under "ip").
struct IpService {
    QString path;
    const char* countryKey;
};

// The process-wide pair of HTTP clients: a general one with a browser's user agent, and the
// IP lookup's, routed through the local proxy while it runs. Closing lets requests in flight
// end and takes no new ones.
class SharedHttpClients {
public:
    static constexpr auto requestTimeout = std::chrono::seconds(10);

    struct Options {
        std::shared_ptr<const system::IpLookupState> lookupState;
        // The services' base addresses in the order of `services()`; empty: the public ones.
        QList<QUrl> serviceBases;
        foundation::Clock* clock = nullptr;
    };

    explicit SharedHttpClients(Options options);
    ~SharedHttpClients();
    SharedHttpClients(const SharedHttpClients&) = delete;
    SharedHttpClients& operator=(const SharedHttpClients&) = delete;

    [[nodiscard]] static const QList<IpService>& services();
    [[nodiscard]] static QList<QUrl> publicServiceBases();

    // Asks every service at once; the first answer that reads wins, the others are cancelled.
    // All failing: success without an address. The token cancelled: an error "cancelled".
    [[nodiscard]] QCoro::Task<IpLookupResult> checkIp(CancelToken token);

    [[nodiscard]] QNetworkAccessManager& general() { return *m_general; }
    [[nodiscard]] QNetworkRequest generalRequest(const QUrl& url) const;

    void close();
    [[nodiscard]] bool isClosed() const { return *m_closed; }

private:
    struct Race;
    static QCoro::Task<> askService(QNetworkAccessManager* network, QNetworkRequest request,
                                    IpService service, CancelToken token,
                                    std::shared_ptr<Race> race, foundation::Clock* clock);
    foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_general;
    std::unique_ptr<system::IpLookupClient> m_lookup;
    std::shared_ptr<bool> m_closed = std::make_shared<bool>(false);
};

} // namespace norvane::app
