/*
 * Gives TrayState its text form and hash, both taken over the whole record, and works out which
 * proxy name a group displays.
 */
#include "system/tray_state.h"

#include "foundation/util/text_form.h"

#include <QHashFunctions>

namespace norvane::system {

QString TrayState::toString() const {
    return foundation::toText(*this);
}

size_t qHash(const TrayState& state, size_t seed) {
    return qHashMulti(seed, foundation::hashValue(state));
}

std::optional<QString>
selectedProxyName(const QList<core::Group>& groups,
                  const foundation::OrderedMap<QString, QString>& selectedMap,
                  const QString& groupName) {
    for (const auto& group : groups) {
        if (group.name != groupName)
            continue;
        const QString chosen = selectedMap.value(groupName);
        // A missing current proxy and an empty one are treated alike.
        const QString now = group.now.value_or(QString());
        const bool automatic =
            group.type == core::GroupType::URLTest || group.type == core::GroupType::Fallback;
        // With now "B" and chosen "A", an automatic group shows "B" and any other type shows "A".
        if (automatic)
            return now.isEmpty() ? chosen : now;
        return chosen.isEmpty() ? now : chosen;
    }
    return std::nullopt;
}

} // namespace norvane::system
