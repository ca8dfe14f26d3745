#pragma once

#include "screens/settings/settings_groups_state.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::screens::settings {

// Where QML finds the basic configuration's state (the tools page opens its page with it):
// the one the app's root built, else a preview over the default settings (shots, tests).
class SettingsScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(SettingsScreens)
    Q_PROPERTY(norvane::screens::settings::SettingsGroupsState* groups READ groups CONSTANT)

public:
    explicit SettingsScreens(QObject* parent = nullptr);
    ~SettingsScreens() override;

    static SettingsScreens* create(QQmlEngine* engine, QJSEngine* js);
    // The root's state, which QML gets while it is set.
    static void setAppInstance(SettingsGroupsState* groups);

    [[nodiscard]] SettingsGroupsState* groups();

private:
    struct Preview;
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::screens::settings
