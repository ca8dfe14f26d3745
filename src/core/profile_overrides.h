#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/settings/script_props.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>
#include <string_view>

namespace norvane::core {

using foundation::FieldOptions;
using foundation::Json;

enum class OverrideRuleType { override, added };
BOOST_DESCRIBE_ENUM(OverrideRuleType, override, added)
enum class OverwriteType { standard, script };
BOOST_DESCRIBE_ENUM(OverwriteType, standard, script)

struct Rule {
    QString id;
    QString value; // the rule text as the core reads it

    static constexpr FieldOptions fieldOptions(std::string_view) { return {.required = true}; }
    bool operator==(const Rule&) const = default;
};
BOOST_DESCRIBE_STRUCT(Rule, (), (id, value))

struct OverrideRule {
    OverrideRuleType type = OverrideRuleType::added;
    QList<Rule> overrideRules;
    QList<Rule> addedRules;

    // The rules of the kind `type` chooses.
    [[nodiscard]] const QList<Rule>& rules() const {
        return type == OverrideRuleType::override ? overrideRules : addedRules;
    }
    bool operator==(const OverrideRule&) const = default;
};
BOOST_DESCRIBE_STRUCT(OverrideRule, (), (type, overrideRules, addedRules))

struct OverrideData {
    bool enable = false;
    OverrideRule rule;

    // The rule texts this override contributes; none while disabled.
    [[nodiscard]] QList<QString> appliedRules() const;
    // Moves the document's "rules" (as normaliseRulesKey left them) to "rule", replaced by or
    // prefixed with the applied rules. An override script in force leaves the rules alone.
    [[nodiscard]] Json applyTo(Json document, const foundation::ScriptProps& scripts) const;

    bool operator==(const OverrideData&) const = default;
};
BOOST_DESCRIBE_STRUCT(OverrideData, (), (enable, rule))

// Stored and carried with the profile; nothing reads it to change the generated configuration.
struct StandardOverwrite {
    QList<Rule> addedRules;
    QList<QString> disabledRuleIds;

    bool operator==(const StandardOverwrite&) const = default;
};
BOOST_DESCRIBE_STRUCT(StandardOverwrite, (), (addedRules, disabledRuleIds))

struct ScriptOverwrite {
    std::optional<QString> scriptId;

    bool operator==(const ScriptOverwrite&) const = default;
};
BOOST_DESCRIBE_STRUCT(ScriptOverwrite, (), (scriptId))

struct Overwrite {
    OverwriteType type = OverwriteType::standard;
    StandardOverwrite standardOverwrite;
    ScriptOverwrite scriptOverwrite;

    bool operator==(const Overwrite&) const = default;
};
BOOST_DESCRIBE_STRUCT(Overwrite, (), (type, standardOverwrite, scriptOverwrite))

} // namespace norvane::core
