#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// The channel "window_ext" between the app and its native host. Incoming calls go to the
// registered listeners in order: "shouldTerminate" (the system asks the app to quit) and
// "taskbarCreated" (ignored). The one outgoing call is "terminateApplication", made by the last
// step of the shutdown; the host ends the process.
class NativeWindowChannel {
public:
    static inline const QString channelName = QStringLiteral("window_ext");
    static inline const QString shouldTerminate = QStringLiteral("shouldTerminate");
    static inline const QString taskbarCreated = QStringLiteral("taskbarCreated");
    static inline const QString terminateApplication = QStringLiteral("terminateApplication");

    class Listener {
    public:
        virtual ~Listener() = default;
        // Waits for the app's close; the coordinator runs once, so later listeners only wait
        // for the same run.
        virtual QCoro::Task<> onShouldTerminate() = 0;
    };

    // The host's side of outgoing calls.
    using Host = std::function<QCoro::Task<>(QString method)>;

    void addListener(std::shared_ptr<Listener> listener);
    void removeListener(const std::shared_ptr<Listener>& listener);
    void setHost(Host host);

    // An incoming call; its answer carries no value.
    QCoro::Task<> dispatch(QString method);
    // An outgoing call, answered when the host has taken it; fails without a host.
    QCoro::Task<> invoke(QString method);

    [[nodiscard]] static NativeWindowChannel& instance();

private:
    QList<std::shared_ptr<Listener>> m_listeners;
    Host m_host;
};

// A listener whose reaction is a given action (the app's close).
class CloseOnTerminateListener final : public NativeWindowChannel::Listener {
public:
    explicit CloseOnTerminateListener(std::function<QCoro::Task<>()> closeApp)
        : m_closeApp(std::move(closeApp)) {}
    QCoro::Task<> onShouldTerminate() override;

private:
    std::function<QCoro::Task<>()> m_closeApp;
};

} // namespace norvane::app
