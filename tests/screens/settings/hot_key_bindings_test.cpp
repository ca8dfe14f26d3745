/*
 * Follows a hot key from key press to stored list and displayed text. The first tests check the
 * pure functions: labels by physical key code, the text and caps of a binding, and the rules for
 * confirming one. The dialog tests send key events to a plain QObject that the dialog state
 * watches, then read the recorded binding. The last test joins the parts: dialogs store into the
 * provider, and a page opened beforehand must show the change in its rows.
 */
#include "fake_prompts.h"
#include "screens/settings/hot_key_bindings.h"
#include "screens/settings/hot_key_dialog_state.h"
#include "screens/settings/hot_key_page_state.h"

#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "system/hid_usage.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::screens::settings;
using foundation::OrderedSet;
using system::hid::usage;

namespace {

// Inserts the modifiers in the order given, which the binding texts depend on. An empty key makes
// an unbound action.
HotKeyAction bound(HotAction action, std::optional<qint64> key,
                   std::initializer_list<KeyboardModifier> modifiers) {
    HotKeyAction binding;
    binding.action = action;
    binding.key = key;
    for (KeyboardModifier m : modifiers)
        binding.modifiers.insert(m);
    return binding;
}

TEST(HotKeyLabels, TheTableByPhysicalCode) {
    struct Case {
        qint64 code;
        const char* label;
    };
    // Left and right keys can share a label, as both ⌘ rows show. FN is found by a bare code,
    // whereas the letter A needs its usage to carry the keyboard page.
    const Case cases[] = {
        {usage(0x04), "A"},        {usage(0x1D), "Z"},
        {usage(0x1E), "1"},        {usage(0x26), "9"},
        {usage(0x27), "0"},        {usage(0x28), "ENTER"},
        {usage(0x29), "ESCAPE"},   {usage(0x2C), "SPACE"},
        {usage(0x31), "\\"},       {usage(0x32), "Unknown"},
        {usage(0x33), ";"},        {usage(0x34), "\""},
        {usage(0x38), "/"},        {usage(0x39), "CAPSLOCK"},
        {usage(0x3A), "F1"},       {usage(0x45), "F12"},
        {usage(0x4A), "HOME"},     {usage(0x4C), "DELETE"},
        {usage(0x4E), "PAGEDOWN"}, {usage(0x4F), "→"},
        {usage(0x52), "↑"},        {usage(0xE0), "CTRL"},
        {usage(0xE3), "⌘"},        {usage(0xE6), "ALT"},
        {usage(0xE7), "⌘"},        {0x12, "FN"},
        {usage(0x59), "Unknown"},  {0x04, "Unknown"}, // a usage without its keyboard page
    };
    // The labels are decoded as UTF-8 because the arrows and ⌘ lie outside ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(hotKeyLabel(c.code), QString::fromUtf8(c.label)) << std::hex << c.code;

    const std::pair<KeyboardModifier, const char*> modifiers[] = {
        {KeyboardModifier::alt, "ALT"},      {KeyboardModifier::capsLock, "CAPSLOCK"},
        {KeyboardModifier::control, "CTRL"}, {KeyboardModifier::fn, "FN"},
        {KeyboardModifier::meta, "⌘"},       {KeyboardModifier::shift, "SHIFT"}};
    for (const auto& [modifier, label] : modifiers)
        EXPECT_EQ(modifierLabel(modifier), QString::fromUtf8(label));
}

TEST(HotKeyLabels, BindingTextsAndCaps) {
    // The language is fixed so that the text of an unbound action is known.
    const auto texts = l10n::AppTexts::in(QStringLiteral("en"));
    struct Case {
        HotKeyAction binding;
        const char* text;
        QStringList caps;
    };
    // Without a key the modifiers are ignored: the text says so and there are no caps. Otherwise
    // spaces join the modifiers and a plus precedes the key, so meta with F1 gives three caps. A
    // key with no modifiers gets no plus.
    const Case cases[] = {
        {bound(HotAction::start, std::nullopt, {KeyboardModifier::shift}), "No HotKey", {}},
        {bound(HotAction::start, usage(0x04), {KeyboardModifier::control, KeyboardModifier::shift}),
         "CTRL SHIFT+A",
         {QStringLiteral("CTRL"), QStringLiteral("SHIFT"), QStringLiteral("+"),
          QStringLiteral("A")}},
        // The set's order is kept.
        {bound(HotAction::view, usage(0x04), {KeyboardModifier::shift, KeyboardModifier::control}),
         "SHIFT CTRL+A",
         {QStringLiteral("SHIFT"), QStringLiteral("CTRL"), QStringLiteral("+"),
          QStringLiteral("A")}},
        {bound(HotAction::mode, usage(0x3A), {KeyboardModifier::meta}),
         "⌘+F1",
         {QStringLiteral("⌘"), QStringLiteral("+"), QStringLiteral("F1")}},
        {bound(HotAction::tun, usage(0x04), {}), "A", {QStringLiteral("A")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bindingText(*texts, c.binding), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(bindingCaps(c.binding), c.caps) << c.text;
    }
}

TEST(HotKeyConfirm, StoresOnlyAWholeCombinationNoOtherActionHas) {
    const auto ctrlShiftA =
        bound(HotAction::view, usage(0x04), {KeyboardModifier::control, KeyboardModifier::shift});
    // Two entries, for start and view. Most cases below work on this list, and the view entry is
    // the one to be replaced or to collide with.
    const QList<HotKeyAction> stored{bound(HotAction::start, usage(0x09), {KeyboardModifier::meta}),
                                     ctrlShiftA};
    struct Case {
        const char* name;
        QList<HotKeyAction> list;
        HotKeyAction recorded;
        ConfirmOutcome outcome;
        QList<HotKeyAction> result;
    };
    // Same key and modifiers as the stored view binding, inserted the other way round, to show
    // that a conflict does not depend on order.
    const auto startCtrlShiftA =
        bound(HotAction::start, usage(0x04), {KeyboardModifier::shift, KeyboardModifier::control});
    const auto viewAltB = bound(HotAction::view, usage(0x05), {KeyboardModifier::alt});
    // A binding needs both a key and a modifier to be complete. An action is not in conflict with
    // its own entry, and a new binding takes that entry's place: storing Alt+B for view leaves
    // start first. A key without a label can still be stored.
    const Case cases[] = {
        {"first binding appends", {}, viewAltB, ConfirmOutcome::saved, {viewAltB}},
        {"replaces at its place", stored, viewAltB, ConfirmOutcome::saved, {stored[0], viewAltB}},
        {"another action's combination, in any order",
         stored,
         startCtrlShiftA,
         ConfirmOutcome::conflict,
         {}},
        {"its own unchanged binding stores again", stored, ctrlShiftA, ConfirmOutcome::saved,
         stored},
        {"a key alone",
         stored,
         bound(HotAction::mode, usage(0x04), {}),
         ConfirmOutcome::incomplete,
         {}},
        {"no key",
         stored,
         bound(HotAction::mode, std::nullopt, {KeyboardModifier::alt}),
         ConfirmOutcome::incomplete,
         {}},
        {"a key outside the table",
         {},
         bound(HotAction::tun, usage(0x59), {KeyboardModifier::alt}),
         ConfirmOutcome::saved,
         {bound(HotAction::tun, usage(0x59), {KeyboardModifier::alt})}},
    };
    for (const Case& c : cases) {
        const ConfirmResult result = confirmBinding(c.list, c.recorded);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        // The list counts only for a saved outcome, so the empty lists in the other cases are
        // placeholders.
        if (c.outcome == ConfirmOutcome::saved) {
            EXPECT_EQ(result.list, c.result) << c.name;
        }
    }
}

// Key events as the keyboard sends them: the X11 code of the physical key and the modifier
// flags held with it.
class HotKeyDialog : public test::StateTest {
protected:
    // X11 key codes are the Linux input codes plus 8, so A, 30 here, is sent as 38. The Qt key is
    // left at 0, which leaves the native code as the only clue to the key. sendEvent delivers at
    // once, so the binding can be read right after.
    void press(quint32 linuxCode, Qt::KeyboardModifiers held = {}) {
        QKeyEvent event(QEvent::KeyPress, 0, held, linuxCode + 8, 0, 0);
        QCoreApplication::sendEvent(&source, &event);
    }
    void release(quint32 linuxCode, Qt::KeyboardModifiers held = {}) {
        QKeyEvent event(QEvent::KeyRelease, 0, held, linuxCode + 8, 0, 0);
        QCoreApplication::sendEvent(&source, &event);
    }
    // The dialog starts from a binding that has only its action, and takes its key events from the
    // shared source object.
    std::unique_ptr<HotKeyDialogState> open(HotAction action) {
        HotKeyAction binding;
        binding.action = action;
        return std::make_unique<HotKeyDialogState>(scope, prompts, binding, &source);
    }
    // Copies the list, so a value taken earlier can be compared with a later one.
    QList<HotKeyAction> stored() { return *scope.read(app::hotKeyActionsProvider); }

    QObject source;
    test::FakePrompts fake;
    QStringList& told = fake.told;
    SettingsPrompts prompts = fake.prompts();
};

// Linux input event codes, before the offset that press and release add.
constexpr quint32 ctrl = 29, shift = 42, keyA = 30, escape = 1, enter = 28;

TEST_F(HotKeyDialog, KeySequencesGiveTheirBindings) {
    struct Step {
        quint32 code;
        Qt::KeyboardModifiers held;
        bool down = true;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        HotKeyAction binding;
    };
    // The held flags are those in force before the key went down, so a lone ctrl press carries
    // none and ctrl itself becomes the key. Once A follows with both flags, A is the key and ctrl
    // and shift are its modifiers. Each new press replaces the recorded binding: escape then enter
    // leaves enter.
    const Case cases[] = {
        {"ctrl, shift, then A",
         {{ctrl, {}},
          {shift, Qt::ControlModifier},
          {keyA, Qt::ControlModifier | Qt::ShiftModifier}},
         bound(HotAction::start, usage(0x04),
               {KeyboardModifier::control, KeyboardModifier::shift})},
        {"ctrl held, then shift: shift is the key",
         {{ctrl, {}}, {shift, Qt::ControlModifier}},
         bound(HotAction::start, usage(0xE1), {KeyboardModifier::control})},
        {"a modifier alone is the key", {{ctrl, {}}}, bound(HotAction::start, usage(0xE0), {})},
        {"escape and enter are recorded",
         {{escape, {}}, {enter, {}}},
         bound(HotAction::start, usage(0x28), {})},
        {"the last pressed key wins after a release",
         {{ctrl, {}}, {keyA, Qt::ControlModifier}, {ctrl, {}, false}, {escape, {}}},
         bound(HotAction::start, usage(0x29), {})},
    };
    for (const Case& c : cases) {
        const auto dialog = open(HotAction::start);
        for (const Step& step : c.steps)
            step.down ? press(step.code, step.held) : release(step.code, step.held);
        EXPECT_EQ(dialog->binding(), c.binding) << c.name;
        // All keys of the case go up while its dialog still lives, so a case ends with none held.
        for (const Step& step : c.steps)
            release(step.code);
    }
}

TEST_F(HotKeyDialog, ConfirmAndRemoveStoreWhatTheyShould) {
    HotKeyPageState page(scope, prompts);
    // Reads the rows afresh on each call, so the checks see what the page shows at that moment.
    const auto subtitles = [&] {
        QStringList out;
        for (const QVariant& row : page.rows())
            out << row.toMap().value(QStringLiteral("subtitle")).toString();
        return out;
    };
    const QString none = l10n::AppTexts::placeholder()->noHotKey();
    // One row for each of five actions, all unbound at the start. Below, index 1 is view and index
    // 2 is mode.
    EXPECT_EQ(subtitles(), QStringList(5, none));

    // Ctrl+Shift+A for view appends one entry; the page reads it at once.
    {
        // The block ends the dialog before the next one opens. They share one event source, so two
        // living dialogs would both receive the keys.
        const auto dialog = open(HotAction::view);
        press(ctrl);
        press(shift, Qt::ControlModifier);
        press(keyA, Qt::ControlModifier | Qt::ShiftModifier);
        dialog->confirm();
    }
    EXPECT_EQ(stored(), QList{bound(HotAction::view, usage(0x04),
                                    {KeyboardModifier::control, KeyboardModifier::shift})});
    EXPECT_EQ(subtitles()[1], QStringLiteral("CTRL SHIFT+A"));

    // The same combination for start is a conflict; a bare letter is not a hot key.
    const QList<HotKeyAction> before = stored();
    {
        const auto dialog = open(HotAction::start);
        press(ctrl);
        // Shift is never pressed here, only flagged as held, so the modifiers have to come from
        // the event's flags for this to collide with Ctrl+Shift+A.
        press(keyA, Qt::ControlModifier | Qt::ShiftModifier);
        // Letting the key go must not lose the recorded combination, since confirm comes after it.
        release(keyA);
        dialog->confirm();
        // Ctrl has not been released, but this event carries no flags, so the binding is A alone
        // and is turned down.
        press(keyA);
        dialog->confirm();
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(told, (QStringList{QStringLiteral("Hotkey conflict"),
                                 QStringLiteral("Please enter the correct hotkey")}));

    // Remove keeps the action in the list, unbound.
    open(HotAction::mode)->remove();
    // Mode had no entry before, so its unbound one is appended after view.
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(stored()[1], bound(HotAction::mode, std::nullopt, {}));
    EXPECT_EQ(subtitles()[2], none);
}

} // namespace
