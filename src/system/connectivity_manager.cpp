/*
 * Turns the state of the network interfaces into a list of connection kinds and hands changes to a
 * handler. QtConnectivitySource samples on network signals and on a timer, and reports each sample
 * even when nothing changed. ConnectivityManager drops repeats and delivers the rest through a
 * keyed task runner, in coroutines that don't depend on the manager's lifetime.
 */
#include "system/connectivity_manager.h"

#include "foundation/async/task_util.h"
#include "foundation/log/app_logger.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace norvane::system {

using foundation::TaskResult;
using foundation::TaskTicket;

ConnectivityReport kindsFromInterfaces(const QList<InterfaceState>& interfaces) {
    static const QRegularExpression tunnel(QStringLiteral("^(utun|tun|tap|ppp|ipsec|wg)\\d*$"));
    QSet<ConnectionKind> seen;
    for (const auto& iface : interfaces) {
        if (!iface.running || iface.loopback)
            continue;
        // A tunnel is known by its whole name, which overrides the interface's own kind: utun3 or
        // wg0 counts as vpn, wg-home does not.
        seen.insert(tunnel.match(iface.name).hasMatch() ? ConnectionKind::vpn : iface.kind);
    }
    ConnectivityReport kinds;
    // The fixed order makes the same set of kinds give the same report, however the system lists
    // its interfaces, so onReport can compare reports directly. Running eth0, wlan0 and tun0,
    // typed ethernet, wifi and other, give wifi, ethernet, vpn.
    for (ConnectionKind kind :
         {ConnectionKind::bluetooth, ConnectionKind::wifi, ConnectionKind::ethernet,
          ConnectionKind::mobile, ConnectionKind::vpn, ConnectionKind::satellite,
          ConnectionKind::other})
        if (seen.contains(kind))
            kinds << kind;
    if (kinds.isEmpty())
        kinds << ConnectionKind::none;
    return kinds;
}

namespace {
ConnectionKind kindOf(QNetworkInterface::InterfaceType type) {
    switch (type) {
    case QNetworkInterface::Ethernet:
        return ConnectionKind::ethernet;
    case QNetworkInterface::Wifi:
        return ConnectionKind::wifi;
    case QNetworkInterface::Ieee802154:
    case QNetworkInterface::SixLoWPAN:
        return ConnectionKind::bluetooth;
    default:
        return ConnectionKind::other;
    }
}
} // namespace

ConnectivityReport QtConnectivitySource::current() {
    QList<InterfaceState> states;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        states << InterfaceState{iface.name(), kindOf(iface.type()),
                                 flags.testFlag(QNetworkInterface::IsUp) &&
                                     flags.testFlag(QNetworkInterface::IsRunning),
                                 flags.testFlag(QNetworkInterface::IsLoopBack)};
    }
    ConnectivityReport kinds = kindsFromInterfaces(states);
    // An interface can be up without any connection, so a Disconnected reading replaces the kinds
    // with none, unless a vpn was found. Without a loaded backend the instance is null and the
    // interfaces alone decide.
    if (auto* info = QNetworkInformation::instance();
        info && info->reachability() == QNetworkInformation::Reachability::Disconnected &&
        !kinds.contains(ConnectionKind::vpn))
        kinds = {ConnectionKind::none};
    return kinds;
}

QtConnectivitySource::QtConnectivitySource(QObject* parent) : ConnectivitySource(parent) {
    if (QNetworkInformation::loadDefaultBackend()) {
        auto* info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                &QtConnectivitySource::check);
        connect(info, &QNetworkInformation::transportMediumChanged, this,
                &QtConnectivitySource::check);
    }
    // Polling also notices interface changes that raise neither signal, and is the only trigger
    // when no backend loads.
    m_poll = foundation::Clock::current().repeating(pollPeriod, [this] { check(); });
}

QtConnectivitySource::~QtConnectivitySource() {
    // The timer's callback holds a bare this, so it must not outlive the source.
    m_poll.cancel();
}

void QtConnectivitySource::check() {
    Q_EMIT reported(current());
}

ConnectivityManager::ConnectivityManager(ConnectivitySource* source, Handler handler,
                                         foundation::KeyedTaskRunner* runner, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>(Shared{std::move(handler), runner})) {
    // A null source is allowed; the manager then receives no reports from one.
    if (source)
        connect(source, &ConnectivitySource::reported, this, &ConnectivityManager::onReport);
}

namespace {
// Takes all it needs by value, so a delivery under way can finish after the manager is gone; keep
// holds the shared state until then. Without a runner, the common instance is used.
QCoro::Task<> deliver(std::shared_ptr<void> keep, foundation::KeyedTaskRunner* runner,
                      ConnectivityManager::Handler handler, ConnectivityReport kinds) {
    auto& queue = runner ? *runner : foundation::KeyedTaskRunner::instance();
    QCoro::Task<TaskResult> run = queue.run(foundation::runner_keys::connectivityManager,
                                            [handler, kinds](TaskTicket ticket) -> QCoro::Task<> {
                                                // A delivery whose ticket is no longer current
                                                // returns an empty task, so the handler isn't called
                                                // with its kinds.
                                                if (!ticket.isCurrent())
                                                    return []() -> QCoro::Task<> { co_return; }();
                                                return handler(kinds);
                                            });
    const TaskResult result = co_await std::move(run);
    // Nobody awaits the outcome of a detached delivery, so a failure ends here as a warning.
    if (result.isFailure())
        foundation::AppLogger::log(QStringLiteral("ConnectivityManager: handler failed: ") +
                                       foundation::describeError(result.error),
                                   foundation::LogLevel::warning);
    Q_UNUSED(keep);
}
} // namespace

void ConnectivityManager::onReport(const ConnectivityReport& kinds) {
    if (m_last && *m_last == kinds)
        return;
    // Stored before the delivery runs, so an equal report arriving meanwhile is dropped. A failed
    // handler is not called again until the kinds change.
    m_last = kinds;
    foundation::runDetached(deliver(m_shared, m_shared->runner, m_shared->handler, kinds),
                            QStringLiteral("connectivity change"));
}

} // namespace norvane::system
