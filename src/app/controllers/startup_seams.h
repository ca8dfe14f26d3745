#pragma once

#include <QString>
#include <QStringList>
#include <boost/describe/class.hpp>
#include <optional>

#include <qcoro/qcorotask.h>

// What the start-up work needs of the panel module and of the dialogs, as small seams: the
// panel module and the screens fill them in; until the panel exists its least form stands in.
namespace norvane::app {

// The outcome of one update check.
struct UpdateCheckState {
    bool isChecking = false;
    bool hasUpdate = false;
    std::optional<QString> currentVersion;
    std::optional<QString> latestVersion;
    std::optional<QString> updateUrl;
    std::optional<QString> releaseNotes;
    bool forceUpdate = false;
    std::optional<QString> error;

    bool operator==(const UpdateCheckState&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateCheckState, (),
                      (isChecking, hasUpdate, currentVersion, latestVersion, updateUrl,
                       releaseNotes, forceUpdate, error))

// The panel steps of the start-up work.
class PanelStartup {
public:
    virtual ~PanelStartup() = default;
    // The panel initialisation run; its status goes to `initializationStatusProvider`.
    virtual QCoro::Task<> ensureInitialized() = 0;
    // The start-up sign-in check, started once the initialisation is ready.
    virtual QCoro::Task<> quickAuthCheck() = 0;
};

// The update check of the start-up work and the about page.
class UpdateChecker {
public:
    virtual ~UpdateChecker() = default;
    // One check; never fails (a failure is the state's error).
    virtual QCoro::Task<UpdateCheckState> check() = 0;
};

// How the disclaimer ended: a button's answer, or without one (its view went away).
enum class DisclaimerAnswer { agreed, declined, dismissed };

// The dialogs of the start-up work.
class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;
    // The tip dialog "tip" / "cacheCorrupt"; true when the user confirms.
    virtual QCoro::Task<bool> confirmClearCache() = 0;
    // The disclaimer, which neither tapping outside, Escape nor the back key closes.
    virtual QCoro::Task<DisclaimerAnswer> showDisclaimer() = 0;
    // Tells the user that settings were reset because local files were damaged, and where the
    // damaged copies are; does not wait for the user.
    virtual void showLocalStateReset(QStringList setAside) = 0;
    // A state with an update; closable by tapping outside only when `dismissible`.
    virtual void showUpdate(UpdateCheckState state, bool dismissible) = 0;
};

} // namespace norvane::app
