#pragma once

#include "app/controllers/startup_seams.h"
#include "foundation/async/clock.h"
#include "foundation/async/periodic_task.h"
#include "foundation/state/container_scope.h"

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::app {

class AppLinkService;
class AppStartupWork;

// What the root view's work reaches.
struct RootAppServices {
    explicit RootAppServices(foundation::ContainerScope& scope) : scope(scope) {}

    foundation::ContainerScope& scope;
    // The controller's start-up sequence (made once the controller exists).
    std::shared_ptr<AppStartupWork> startupWork;
    AppLinkService* links = nullptr;
    std::function<void(const QString& url)> linkHandler;
    std::shared_ptr<PanelStartup> panel;
    std::shared_ptr<UpdateChecker> updates;
    std::shared_ptr<StartupDialogs> dialogs;
    // The console line ("[Application] ..."); standard output when empty.
    std::function<void(const QString& line)> print;
    foundation::Clock* clock = nullptr;
};

// The work of the app's root view: from mounting, the 20-minute profile check and the start of
// the sign-in check once the panel initialisation is first ready; after the first frame, the
// controller's start-up sequence, the deep-link listener, the panel initialisation and, 5 s
// later, the update check. Unmounting stops what is scheduled.
class RootAppWork : public std::enable_shared_from_this<RootAppWork> {
public:
    static constexpr foundation::Micros profileCheckPeriod = std::chrono::minutes(20);
    static constexpr foundation::Micros updateCheckDelay = std::chrono::seconds(5);

    static std::shared_ptr<RootAppWork> create(RootAppServices services);
    ~RootAppWork();
    RootAppWork(const RootAppWork&) = delete;
    RootAppWork& operator=(const RootAppWork&) = delete;

    void mount();
    void unmount();
    [[nodiscard]] bool mounted() const { return m_mounted; }
    // Completes when the start-up sequence has ended and the rest has been started.
    QCoro::Task<> runFirstFrameWork();
    QCoro::Task<> runStartupUpdateCheck();

    [[nodiscard]] bool signInCheckStarted() const { return m_signInCheckStarted; }

private:
    explicit RootAppWork(RootAppServices services) : m_services(std::move(services)) {}
    [[nodiscard]] foundation::Clock& clock() const;
    void print(const QString& message) const;

    RootAppServices m_services;
    std::shared_ptr<foundation::PeriodicTask> m_autoUpdateProfiles;
    foundation::Subscription m_initialization;
    foundation::TimerHandle m_updateCheck;
    bool m_mounted = false;
    bool m_signInCheckStarted = false;
};

} // namespace norvane::app
