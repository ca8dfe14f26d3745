#pragma once

#include "app/controllers/startup_seams.h"
#include "core/profile.h"
#include "foundation/async/clock.h"
#include "foundation/state/container_scope.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::system {
class WindowService;
}

namespace norvane::app {

class AppController;

// What the controller's start-up sequence reaches besides the controller.
struct StartupServices {
    StartupServices(foundation::ContainerScope& scope, std::shared_ptr<AppController> controller,
                    std::shared_ptr<StartupDialogs> dialogs)
        : scope(scope), controller(std::move(controller)), dialogs(std::move(dialogs)) {}

    foundation::ContainerScope& scope;
    std::shared_ptr<AppController> controller;
    std::shared_ptr<StartupDialogs> dialogs;
    // From now on the toolkit's errors are logged as warnings.
    std::function<void()> takeOverToolkitErrors;
    std::function<QCoro::Task<>()> updateTray;
    // Empty where launch at login is not supported.
    std::function<QCoro::Task<>(bool enabled)> setLaunchAtStartup;
    QPointer<system::WindowService> window;
    std::function<QCoro::Task<bool>()> isStoreAvailable;
    // The live preferences store file, which the corrupt-cache dialog clears.
    std::function<QCoro::Task<QString>()> preferencesStoreFile;
    // Waits for the close coordinator's run.
    std::function<QCoro::Task<>()> closeApp;
    // The removal of profile and provider files no profile owns; it goes through the core, so
    // it starts once the core is connected, and is not waited for.
    std::function<QCoro::Task<>()> cleanUpStore;
    // Downloads the due profiles again; left empty, they are only found.
    std::function<QCoro::Task<>(QList<core::Profile> due)> updateDueProfiles;
    foundation::Clock* clock = nullptr;
};

// The profiles whose automatic update is due: the flag on, the last update known, and that
// date plus the interval before now.
[[nodiscard]] QList<core::Profile> dueProfiles(const QList<core::Profile>& profiles,
                                               const QDateTime& now);

// The app controller's start-up sequence (AppController.init) and its steps. A failure stops
// the remaining steps and reaches the caller; an unusable preferences store or a declined
// disclaimer ends the app through the close coordinator, and then nothing more runs.
class AppStartupWork : public std::enable_shared_from_this<AppStartupWork> {
public:
    static std::shared_ptr<AppStartupWork> create(StartupServices services);

    QCoro::Task<> init();
    // True when the start-up may go on.
    QCoro::Task<bool> checkPreferencesStore();
    QCoro::Task<bool> ensureDisclaimerAccepted();
    QCoro::Task<> autoStartProxy();
    // Only finds the due profiles; what is done with them is not decided here.
    QCoro::Task<QList<core::Profile>> checkAutoUpdateProfiles();

private:
    explicit AppStartupWork(StartupServices services) : m_services(std::move(services)) {}
    [[nodiscard]] foundation::Clock& clock() const;

    StartupServices m_services;
};

} // namespace norvane::app
