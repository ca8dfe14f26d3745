/*
 * Applies a profile's rule override to a configuration document, collecting the enabled rule texts
 * and merging them with the document's own rules.
 */
#include "core/profile_overrides.h"

namespace norvane::core {

QList<QString> OverrideData::appliedRules() const {
    QList<QString> texts;
    if (!enable)
        return texts;
    for (const Rule& item : rule.rules())
        texts.append(item.value);
    return texts;
}

Json OverrideData::applyTo(Json document, const foundation::ScriptProps& scripts) const {
    Json rules = Json::array();
    if (const auto found = document.find("rules"); found != document.end()) {
        // Anything but an array counts as no rules. The value is moved out first because erasing
        // destroys it.
        if (found->is_array())
            rules = std::move(*found);
        document.erase(found);
    }
    if (enable && !scripts.currentScript()) {
        Json applied = Json::array();
        for (const QString& text : appliedRules())
            applied.push_back(text.toStdString());
        // With X applied to a document holding A and B, added gives X, A, B and override gives X
        // alone.
        if (rule.type == OverrideRuleType::added) {
            for (auto& item : rules)
                applied.push_back(std::move(item));
        }
        rules = std::move(applied);
    }
    document["rule"] = std::move(rules);
    return document;
}

} // namespace norvane::core
