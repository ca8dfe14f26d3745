#pragma once

#include "foundation/async/debouncer.h"
#include "system/tray_facility.h"
#include "system/window_actions.h"
#include "system/window_service.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace norvane::system {

// Turns the window's events into actions: a close request quits or hides, a minimise saves the
// preferences (debounced), moves and resizes are recorded in the window settings. Nothing a
// handler throws leaves the event loop: it goes to the unhandled-error hook. `tray` answers
// whether there is a tray to show a hidden window again (empty: the platform's answer).
class WindowEventHandler final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowEventHandler)

public:
    WindowEventHandler(WindowService* service, std::shared_ptr<WindowActions> actions,
                       foundation::Debouncer* debouncer = nullptr, TrayCheck tray = {},
                       QObject* parent = nullptr);

    // Schedules a preference save 600 ms out; a newer call replaces a pending one.
    void savePreferencesDebounced();

private:
    foundation::Debouncer& debouncer() const;
    void onCloseRequested();
    void onResized();
    void onMoved();

    QPointer<WindowService> m_service;
    std::shared_ptr<WindowActions> m_actions;
    foundation::Debouncer* m_debouncer;
    TrayCheck m_tray;
};

// The close request: ignored under a back block; quits unless minimise-on-exit is on and a tray
// can show the window again, in which case the preferences are saved and the window hidden.
QCoro::Task<> handleWindowClose(std::shared_ptr<WindowActions> actions,
                                QPointer<WindowService> service, bool trayShown);

} // namespace norvane::system
