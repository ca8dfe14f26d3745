#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace norvane::app {

// Turns every way the system asks the app to quit into one call: the application's quit event
// (the system's quit request, the last window closed) is swallowed, and SIGTERM and SIGINT are
// caught; each reaches the handler on the event loop, which routes it through the shutdown.
// The shutdown ends the loop itself, without a quit event.
class QuitRequestRouter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitRequestRouter)

public:
    explicit QuitRequestRouter(std::function<void()> onQuitRequested, QObject* parent = nullptr);
    ~QuitRequestRouter() override;

    // Filters the application object's quit events from now on.
    void interceptQuitEvents();
    // Catches SIGTERM and SIGINT for the life of the router (one router at a time); a signal
    // held since `holdTerminationSignals` reaches it once the event loop runs.
    void watchTerminationSignals();
    // Before any router exists (the first thing the process does): the signals are kept for
    // the router instead of ending the process.
    static void holdTerminationSignals();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestQuit();

    std::function<void()> m_onQuitRequested;
    std::unique_ptr<QSocketNotifier> m_signalNotifier;
};

} // namespace norvane::app
