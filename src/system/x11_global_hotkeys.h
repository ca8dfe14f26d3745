#pragma once

#include "system/global_hotkeys.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <memory>
#include <vector>

namespace norvane::system {

// System-wide hot keys on X11: a key grab on the root window over a connection of our own,
// read through a socket notifier. Each combination is grabbed also with Num Lock and Caps Lock
// on, so those locks do not disable it.
class X11GlobalHotkeys final : public GlobalHotkeys {
public:
    // Opens the display named (the DISPLAY variable when empty).
    explicit X11GlobalHotkeys(const QByteArray& displayName = {});
    ~X11GlobalHotkeys() override;
    X11GlobalHotkeys(const X11GlobalHotkeys&) = delete;
    X11GlobalHotkeys& operator=(const X11GlobalHotkeys&) = delete;

    [[nodiscard]] bool isAvailable() const override;
    QCoro::Task<> unregisterAll() override;
    QCoro::Task<> registerHotKey(HotKeyRegistration registration, Handler onKeyDown) override;

    // Reads what the server sent (the notifier calls this; tests may too).
    void dispatchPending();

private:
    struct Grab {
        HotKeyRegistration registration;
        unsigned keycode;
        unsigned mask;
        Handler handler;
    };
    struct Connection;

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Grab> m_grabs;
};

} // namespace norvane::system
