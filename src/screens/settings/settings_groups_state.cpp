#include "screens/settings/settings_groups_state.h"

#include "l10n/current_texts.h"

namespace norvane::screens::settings {

SettingsGroupsState::SettingsGroupsState(ContainerScope& scope, shell::SafeRunner& guard,
                                         ConfirmReset confirm, QObject* parent)
    : QObject(parent), m_general(scope, guard, {generalSections(), nullptr, {}, confirm}),
      m_network(scope, guard,
                {networkSections(), &resetNetworkSettings, QStringLiteral("resetNetworkSettings"),
                 confirm}),
      m_dns(scope, guard,
            {dnsSections(), &resetDnsSettings, QStringLiteral("resetDnsSettings"), confirm}) {
    connect(&l10n::CurrentTexts::instance(), &l10n::CurrentTexts::changed, this,
            &SettingsGroupsState::groupsChanged);
}

QVariantList SettingsGroupsState::groups() const {
    const auto texts = l10n::AppTexts::placeholder();
    QVariantList out;
    for (const SettingsGroup& group : settingsGroups())
        out.append(QVariantMap{{QStringLiteral("key"), group.key},
                               {QStringLiteral("icon"), group.icon},
                               {QStringLiteral("title"), group.title(*texts)},
                               {QStringLiteral("subtitle"), group.subtitle(*texts)},
                               {QStringLiteral("resettable"), group.resettable}});
    return out;
}

} // namespace norvane::screens::settings
