#pragma once

#include "foundation/async/keyed_task_runner.h"
#include "foundation/settings/hot_key_action.h"
#include "system/global_hotkeys.h"
#include "system/state_feed.h"
#include "system/tray_actions.h"

#include <QList>
#include <memory>
#include <optional>

namespace norvane::system {

// Keeps the system's hot-key registrations equal to the stored bindings and turns a pressed
// combination into a controller operation. Registrations and presses run under separate queue
// keys, so a press never drops a pending re-registration (nor the reverse).
class HotkeyManager {
public:
    static inline const QString registrationKey = foundation::runner_keys::hotkeyManager;
    static inline const QString pressKey = QStringLiteral("hotkey-manager:press");

    HotkeyManager(std::shared_ptr<GlobalHotkeys> facility, std::shared_ptr<HotkeyActions> actions,
                  foundation::KeyedTaskRunner* runner = nullptr);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // Follows the stored bindings: registers them at once, then after every change, until the
    // manager goes.
    void watch(StateFeed<QList<foundation::HotKeyAction>> bindings);

    // The bindings' listener (first call with no previous list): re-registers on a change.
    // The returned task completes when the queued run has.
    QCoro::Task<foundation::TaskResult>
    onBindingsChanged(const std::optional<QList<foundation::HotKeyAction>>& previous,
                      const QList<foundation::HotKeyAction>& next);

    // Unregisters everything, then registers each binding with a key and a modifier.
    QCoro::Task<> registerAll(foundation::TaskTicket ticket,
                              QList<foundation::HotKeyAction> bindings);

    // Queues the action of a pressed combination.
    QCoro::Task<foundation::TaskResult> onHotKey(foundation::HotAction action);

    struct Shared; // outlives the manager while queued runs hold it

private:
    std::shared_ptr<Shared> m_shared;
    StateFeed<QList<foundation::HotKeyAction>>::Unsubscribe m_unsubscribe;
};

} // namespace norvane::system
