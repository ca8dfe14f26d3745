#pragma once

#include <qcoro/qcorotask.h>

namespace norvane::system {

// What the window's event handling needs of the app controller and the state containers.
class WindowActions {
public:
    virtual ~WindowActions() = default;

    // A screen blocks leaving it: close requests are ignored.
    [[nodiscard]] virtual bool backBlock() const = 0;
    // The app setting: closing the window hides it instead of quitting.
    [[nodiscard]] virtual bool minimizeOnExit() const = 0;
    // Quits through the close coordinator.
    virtual QCoro::Task<> closeApp() = 0;
    // Saves the configuration record to the preferences store.
    virtual QCoro::Task<> savePreferences() = 0;
    // Updates the window settings; the other fields are kept.
    virtual void recordWindowSize(double width, double height) = 0;
    virtual void recordWindowPosition(double top, double left) = 0;
};

} // namespace norvane::system
