#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/keyed_task_runner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <boost/describe/enum.hpp>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

enum class ConnectionKind { bluetooth, wifi, ethernet, mobile, vpn, satellite, other, none };
BOOST_DESCRIBE_ENUM(ConnectionKind, bluetooth, wifi, ethernet, mobile, vpn, satellite, other, none)

using ConnectivityReport = QList<ConnectionKind>;

// A stream of the machine's current connection kinds.
class ConnectivitySource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void reported(const norvane::system::ConnectivityReport& kinds);
};

// What the connectivity source knows of one network interface.
struct InterfaceState {
    QString name;
    ConnectionKind kind = ConnectionKind::other; // from the interface type
    bool running = false;
    bool loopback = false;
};

// The kinds of the running interfaces, in a fixed order, with vpn where a tunnel interface
// runs (utun, tun, tap, ppp, ipsec, wg); none when nothing runs.
[[nodiscard]] ConnectivityReport kindsFromInterfaces(const QList<InterfaceState>& interfaces);

// Connectivity on Qt: the network-information backend's changes where one exists, plus a poll
// of the interfaces (Qt reports no VPN transport).
class QtConnectivitySource final : public ConnectivitySource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtConnectivitySource)

public:
    static constexpr foundation::Micros pollPeriod = std::chrono::seconds(5);

    explicit QtConnectivitySource(QObject* parent = nullptr);
    ~QtConnectivitySource() override;

    [[nodiscard]] static ConnectivityReport current();

private:
    void check();

    foundation::TimerHandle m_poll;
};

// Hands every new connectivity report to the handler, one at a time: a report equal to the one
// before it is dropped, and of several reports that wait only the newest runs.
class ConnectivityManager final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectivityManager)

public:
    using Handler = std::function<QCoro::Task<>(ConnectivityReport)>;

    ConnectivityManager(ConnectivitySource* source, Handler handler,
                        foundation::KeyedTaskRunner* runner = nullptr, QObject* parent = nullptr);

    void onReport(const ConnectivityReport& kinds);

private:
    struct Shared {
        Handler handler;
        foundation::KeyedTaskRunner* runner;
    };
    std::shared_ptr<Shared> m_shared;
    std::optional<ConnectivityReport> m_last;
};

} // namespace norvane::system
