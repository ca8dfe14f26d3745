#pragma once

#include "foundation/settings/hot_key_action.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// One system-wide key combination handed to the hot-key facility.
struct HotKeyRegistration {
    QString identifier; // a fresh UUID per registration
    quint32 usage = 0;  // the physical key as a HID usage code
    QList<foundation::KeyboardModifier> modifiers;

    bool operator==(const HotKeyRegistration&) const = default;
};

// System-wide hot keys. Registration fails with an AppError when the platform refuses it
// (taken by another program, a key or modifier it cannot express).
class GlobalHotkeys {
public:
    using Handler = std::function<void(const HotKeyRegistration&)>;

    virtual ~GlobalHotkeys() = default;

    [[nodiscard]] virtual bool isAvailable() const = 0;
    virtual QCoro::Task<> unregisterAll() = 0;
    // The handler runs on key-down.
    virtual QCoro::Task<> registerHotKey(HotKeyRegistration registration, Handler onKeyDown) = 0;
};

// Where the platform offers no system-wide hot keys.
class UnavailableGlobalHotkeys final : public GlobalHotkeys {
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
    QCoro::Task<> unregisterAll() override { co_return; }
    QCoro::Task<> registerHotKey(HotKeyRegistration registration, Handler onKeyDown) override;
};

// The platform's facility: Carbon hot keys on macOS, key grabs on X11, else unavailable.
[[nodiscard]] std::shared_ptr<GlobalHotkeys> createGlobalHotkeys();

} // namespace norvane::system
