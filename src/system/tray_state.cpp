#include "system/tray_state.h"

#include "foundation/util/text_form.h"

#include <QHash>

namespace norvane::foundation {
template <> struct TextForm<system::TrayGroup> {
    static QString print(const system::TrayGroup& g) {
        return QStringLiteral("TrayGroup(name: %1, type: %2, now: %3, all: %4)")
            .arg(g.name, g.type, g.now, toText(g.all));
    }
};
} // namespace norvane::foundation

namespace norvane::system {

using foundation::toText;

QString TrayState::toString() const {
    return QStringLiteral("TrayState(mode: ") + toText(mode) + QStringLiteral(", port: ") +
           toText(port) + QStringLiteral(", autoLaunch: ") + toText(autoLaunch) +
           QStringLiteral(", systemProxy: ") + toText(systemProxy) +
           QStringLiteral(", tunEnable: ") + toText(tunEnable) + QStringLiteral(", isStart: ") +
           toText(isStart) + QStringLiteral(", locale: ") + toText(locale) +
           QStringLiteral(", brightness: ") + toText(brightness) + QStringLiteral(", groups: ") +
           toText(groups) + QStringLiteral(", selectedMap: ") + toText(selectedMap) +
           QStringLiteral(")");
}

size_t qHash(const TrayGroup& group, size_t seed) {
    return qHashMulti(seed, group.name, group.type, group.now, group.all);
}

size_t qHash(const TrayState& state, size_t seed) {
    size_t groups = qHashRange(state.groups.begin(), state.groups.end());
    size_t selected = 0;
    for (auto it = state.selectedMap.cbegin(); it != state.selectedMap.cend(); ++it)
        selected = qHashMulti(selected, it.key(), it.value());
    return qHashMulti(seed, QStringLiteral("TrayState"), static_cast<int>(state.mode), state.port,
                      state.autoLaunch, state.systemProxy, state.tunEnable, state.isStart,
                      state.locale.value_or(QString()), state.locale.has_value(),
                      static_cast<int>(state.brightness), groups, selected);
}

std::optional<QString> selectedProxyName(const TrayState& state, const QString& groupName) {
    for (const auto& group : state.groups) {
        if (group.name != groupName)
            continue;
        const QString chosen = state.selectedMap.value(groupName);
        const bool automatic = group.type == QStringLiteral("URLTest") ||
                               group.type == QStringLiteral("Fallback");
        if (automatic)
            return group.now.isEmpty() ? chosen : group.now;
        if (!chosen.isEmpty())
            return chosen;
        return group.now;
    }
    return std::nullopt;
}

} // namespace norvane::system
