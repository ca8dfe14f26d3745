#pragma once

#include "foundation/settings/hot_key_action.h"
#include "l10n/app_texts.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the hot-key page shows of a binding and how a recorded binding is stored.
namespace norvane::screens::settings {

using foundation::HotAction;
using foundation::HotKeyAction;
using foundation::KeyboardModifier;

// The label of a physical key (a HID usage code); "Unknown" for a key outside the table.
[[nodiscard]] QString hotKeyLabel(qint64 code);
// A modifier reads as the label of its first physical key.
[[nodiscard]] QString modifierLabel(KeyboardModifier modifier);

// The actions in the order the page lists them.
[[nodiscard]] QList<HotAction> hotActions();
[[nodiscard]] QString actionText(const l10n::AppTexts& texts, HotAction action);
// "No HotKey" when unbound; else the modifiers joined by a blank, "+", and the key.
[[nodiscard]] QString bindingText(const l10n::AppTexts& texts, const HotKeyAction& binding);
// The key caps the dialog shows: the modifiers in order, "+" when there is one, the key.
[[nodiscard]] QStringList bindingCaps(const HotKeyAction& binding);

// The stored list with `binding` put in place of its action's entry, else appended.
[[nodiscard]] QList<HotKeyAction> withBinding(QList<HotKeyAction> list,
                                              const HotKeyAction& binding);

enum class ConfirmOutcome {
    saved,      // stored
    incomplete, // no key or no modifier: "Please enter the correct hotkey"
    conflict,   // another action has the same combination: "Hotkey conflict"
};
struct ConfirmResult {
    ConfirmOutcome outcome = ConfirmOutcome::incomplete;
    QList<HotKeyAction> list; // the list to store when saved
};
// Confirming a recorded binding. The action's own entry takes no part in the conflict check:
// confirming an unchanged binding stores it again instead of reporting a conflict with itself.
[[nodiscard]] ConfirmResult confirmBinding(const QList<HotKeyAction>& list,
                                           const HotKeyAction& recorded);

} // namespace norvane::screens::settings
