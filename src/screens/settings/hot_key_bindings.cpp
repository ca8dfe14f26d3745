/*
 * Names the keys of hot keys and edits the list of bindings by action. One label table, keyed by
 * key code, serves both the modifier and the binding texts. A recorded binding goes through
 * confirmBinding, which refuses it or returns a changed copy of the list; the caller's list stays
 * as it was, so the result has to be stored.
 */
#include "screens/settings/hot_key_bindings.h"

#include "system/hid_usage.h"

#include <QHash>
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/mp11/algorithm.hpp>

namespace norvane::screens::settings {

namespace {

using system::hid::usage;

QHash<qint64, QString> buildLabels() {
    QHash<qint64, QString> labels;
    // Gives the names consecutive codes from first on, so their order matters: in the run from
    // 0x28, ENTER is 0x28, SPACE is 0x2C and the backslash is 0x31. A name added in the middle
    // would shift the ones after it.
    const auto run = [&](quint32 first, const QStringList& names) {
        for (qsizetype i = 0; i < names.size(); ++i)
            labels.insert(usage(first + quint32(i)), names[i]);
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        labels.insert(usage(0x04 + quint32(c - 'A')), QString(QChar::fromLatin1(c)));
    for (int n = 1; n <= 9; ++n)
        labels.insert(usage(0x1E + quint32(n - 1)), QString::number(n));
    // The digit 0 comes after 9 in the code order (1 to 9 take 0x1E to 0x26), so it stands outside
    // the loop.
    labels.insert(usage(0x27), QStringLiteral("0"));
    run(0x28,
        {QStringLiteral("ENTER"), QStringLiteral("ESCAPE"), QStringLiteral("BACKSPACE"),
         QStringLiteral("TAB"), QStringLiteral("SPACE"), QStringLiteral("-"), QStringLiteral("="),
         QStringLiteral("["), QStringLiteral("]"), QStringLiteral("\\")});
    // 0x32 has no label; 0x34 reads as the double quote.
    run(0x33, {QStringLiteral(";"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral(","),
               QStringLiteral("."), QStringLiteral("/"), QStringLiteral("CAPSLOCK")});
    for (int n = 1; n <= 12; ++n)
        labels.insert(usage(0x3A + quint32(n - 1)), QStringLiteral("F%1").arg(n));
    run(0x4A, {QStringLiteral("HOME"), QStringLiteral("PAGEUP"), QStringLiteral("DELETE"),
               QStringLiteral("END"), QStringLiteral("PAGEDOWN"), QStringLiteral("→"),
               QStringLiteral("←"), QStringLiteral("↓"), QStringLiteral("↑")});
    const QStringList sides{QStringLiteral("CTRL"), QStringLiteral("SHIFT"), QStringLiteral("ALT"),
                            QStringLiteral("⌘")};
    // The two runs give 0xE0 to 0xE3 and 0xE4 to 0xE7 the same names, so the left and right keys
    // of a modifier read alike.
    run(0xE0, sides);
    run(0xE4, sides);
    labels.insert(system::hid::fn, QStringLiteral("FN"));
    return labels;
}

} // namespace

QString hotKeyLabel(qint64 code) {
    // Built on the first call and kept for the later ones.
    static const QHash<qint64, QString> labels = buildLabels();
    return labels.value(code, QStringLiteral("Unknown"));
}

QString modifierLabel(KeyboardModifier modifier) {
    const QList<quint32> keys = system::modifierKeys(modifier);
    return keys.isEmpty() ? QStringLiteral("Unknown") : hotKeyLabel(keys.first());
}

QList<HotAction> hotActions() {
    QList<HotAction> out;
    // Walks the described enumerators, so an action has to be in the enum's description to be
    // listed.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<HotAction>>(
        [&](auto e) { out.append(e.value); });
    return out;
}

QString actionText(const l10n::AppTexts& texts, HotAction action) {
    return texts.lookup(QStringLiteral("action_") +
                        QString::fromLatin1(boost::describe::enum_to_string(action, "")));
}

QStringList bindingCaps(const HotKeyAction& binding) {
    QStringList caps;
    if (!binding.key)
        return caps;
    // Modifiers stand side by side with a single plus before the key: control, shift and A give
    // CTRL, SHIFT, + and A. bindingText gives the same binding as "CTRL SHIFT+A".
    for (KeyboardModifier modifier : binding.modifiers)
        caps.append(modifierLabel(modifier));
    if (!binding.modifiers.isEmpty())
        caps.append(QStringLiteral("+"));
    caps.append(hotKeyLabel(*binding.key));
    return caps;
}

QString bindingText(const l10n::AppTexts& texts, const HotKeyAction& binding) {
    if (!binding.key)
        return texts.noHotKey();
    QStringList modifiers;
    for (KeyboardModifier modifier : binding.modifiers)
        modifiers.append(modifierLabel(modifier));
    const QString key = hotKeyLabel(*binding.key);
    return modifiers.isEmpty() ? key : modifiers.join(u' ') + u'+' + key;
}

QList<HotKeyAction> withBinding(QList<HotKeyAction> list, const HotKeyAction& binding) {
    for (HotKeyAction& entry : list)
        if (entry.action == binding.action) {
            // Replaced in place, so the action keeps its position; an action not yet in the list
            // goes to the end.
            entry = binding;
            return list;
        }
    list.append(binding);
    return list;
}

ConfirmResult confirmBinding(const QList<HotKeyAction>& list, const HotKeyAction& recorded) {
    if (!recorded.key || recorded.modifiers.isEmpty())
        return {ConfirmOutcome::incomplete, {}};
    // The entry of the same action is passed over, so recording its present keys again is no
    // conflict. Entries without a key cannot match, as the recorded key is known to be set here.
    for (const HotKeyAction& entry : list)
        if (entry.action != recorded.action && entry.key == recorded.key &&
            entry.modifiers == recorded.modifiers)
            return {ConfirmOutcome::conflict, {}};
    return {ConfirmOutcome::saved, withBinding(list, recorded)};
}

} // namespace norvane::screens::settings
