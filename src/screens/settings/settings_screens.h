#pragma once

#include "screens/settings/settings_groups_state.h"
#include "screens/settings/tools_page_state.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::screens::settings {

// Where QML finds the basic configuration's state (the tools page opens its page with it) and
// the tools page's: the ones the app's root registered in the page registry, else previews
// over the default settings (shots, tests).
class SettingsScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(SettingsScreens)
    Q_PROPERTY(norvane::screens::settings::SettingsGroupsState* groups READ groups CONSTANT)
    Q_PROPERTY(norvane::screens::settings::ToolsPageState* tools READ tools CONSTANT)

public:
    explicit SettingsScreens(QObject* parent = nullptr);
    ~SettingsScreens() override;

    static SettingsScreens* create(QQmlEngine* engine, QJSEngine* js);
    // The page name its state is registered under.
    static QString page() { return QStringLiteral("SettingsGroupsPage"); }
    static QString toolsPage() { return QStringLiteral("ToolsPage"); }

    [[nodiscard]] SettingsGroupsState* groups();
    [[nodiscard]] ToolsPageState* tools();

private:
    struct Preview;
    Preview& preview();
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::screens::settings
