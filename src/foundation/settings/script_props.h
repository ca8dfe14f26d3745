/*
 * Keeps a list of scripts and the id of the selected one, and looks the script up on demand, so no
 * second copy has to be kept in step when the list changes.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>
#include <string_view>

namespace norvane::foundation {

// An override script; every field is required.
struct Script {
    QString id;
    QString label;
    QString content;

    static constexpr FieldOptions fieldOptions(std::string_view) { return {.required = true}; }
    bool operator==(const Script&) const = default;
};
BOOST_DESCRIBE_STRUCT(Script, (), (id, label, content))

struct ScriptProps {
    std::optional<QString> currentId;
    QList<Script> scripts;

    // The script in force: the first whose id is currentId.
    [[nodiscard]] std::optional<Script> currentScript() const {
        if (!currentId)
            return std::nullopt;
        // With ids a, b, b and currentId b, the second entry is returned, as a copy. An id that
        // matches no entry ends in nullopt, the same result as no selection.
        for (const Script& script : scripts)
            if (script.id == *currentId)
                return script;
        return std::nullopt;
    }

    bool operator==(const ScriptProps&) const = default;
};
BOOST_DESCRIBE_STRUCT(ScriptProps, (), (currentId, scripts))

} // namespace norvane::foundation
