#pragma once

#include "screens/settings/settings_page_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens::settings {

// The basic configuration: the three groups of core settings and their pages' states, built
// once and kept for the life of the app.
class SettingsGroupsState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root, or by SettingsScreens for a preview")
    Q_DISABLE_COPY_MOVE(SettingsGroupsState)
    // {key, icon, title, subtitle, resettable} per group, in order; follows the language.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(norvane::screens::settings::SettingsPageState* general READ general CONSTANT)
    Q_PROPERTY(norvane::screens::settings::SettingsPageState* network READ network CONSTANT)
    Q_PROPERTY(norvane::screens::settings::SettingsPageState* dns READ dns CONSTANT)

public:
    SettingsGroupsState(ContainerScope& scope, shell::SafeRunner& guard, ConfirmReset confirm,
                        QObject* parent = nullptr);

    [[nodiscard]] QVariantList groups() const;
    [[nodiscard]] SettingsPageState* general() { return &m_general; }
    [[nodiscard]] SettingsPageState* network() { return &m_network; }
    [[nodiscard]] SettingsPageState* dns() { return &m_dns; }

Q_SIGNALS:
    void groupsChanged();

private:
    SettingsPageState m_general;
    SettingsPageState m_network;
    SettingsPageState m_dns;
};

} // namespace norvane::screens::settings
