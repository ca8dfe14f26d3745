/*
 * Describes one keyboard shortcut as a value: an action, an optional key and a set of modifiers,
 * with both enums described so their enumerators can be looked up by name.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>
#include <string_view>

namespace norvane::foundation {

enum class HotAction { start, view, mode, proxy, tun };
BOOST_DESCRIBE_ENUM(HotAction, start, view, mode, proxy, tun)

enum class KeyboardModifier { alt, capsLock, control, fn, meta, shift };
BOOST_DESCRIBE_ENUM(KeyboardModifier, alt, capsLock, control, fn, meta, shift)

struct HotKeyAction {
    HotAction action = HotAction::start;
    std::optional<qint64> key; // the bound key's identifier; none = unbound
    OrderedSet<KeyboardModifier> modifiers;

    // Answers per field name: "action" gives required = true, while "key" and "modifiers" give
    // false.
    static constexpr FieldOptions fieldOptions(std::string_view field) {
        return {.required = field == "action"};
    }
    bool operator==(const HotKeyAction&) const = default;
};
BOOST_DESCRIBE_STRUCT(HotKeyAction, (), (action, key, modifiers))

} // namespace norvane::foundation
