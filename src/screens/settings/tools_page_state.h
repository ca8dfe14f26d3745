#pragma once

#include "screens/settings/about_page_state.h"
#include "screens/settings/hot_key_page_state.h"
#include "screens/settings/settings_page_state.h"
#include "screens/settings/theme_page_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens::settings {

// An entry of the compact language switcher of the sign-in screen.
struct SwitcherLanguage {
    QString code, name, flag, shortName;
};
// The switcher's languages in order.
[[nodiscard]] const QList<SwitcherLanguage>& switcherLanguages();
// The entry the switcher shows for a stored language: its own, else (the default included)
// the first.
[[nodiscard]] int switcherIndex(const std::optional<QString>& locale);

// The tools page: the hub of the app's own settings, with the states of the pages it opens,
// the language choice, the Important Notice and the core restart.
class ToolsPageState final : public norvane::shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root, or by SettingsScreens for a preview")
    Q_DISABLE_COPY_MOVE(ToolsPageState)
    Q_PROPERTY(bool developerMode READ developerMode NOTIFY appSettingsChanged)
    Q_PROPERTY(bool openLogs READ openLogs NOTIFY appSettingsChanged)
    // The stored language, empty for the default.
    Q_PROPERTY(QString locale READ locale NOTIFY appSettingsChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY appSettingsChanged)
    // {value, label} per language choice, the default (empty) first.
    Q_PROPERTY(QVariantList languages READ languages NOTIFY appSettingsChanged)
    // {code, name, flag, short} per language of the sign-in screen's switcher, and the current.
    Q_PROPERTY(QVariantList switcherLanguages READ switcherLanguageList CONSTANT)
    Q_PROPERTY(int switcherIndex READ currentSwitcherIndex NOTIFY appSettingsChanged)
    Q_PROPERTY(norvane::screens::settings::SettingsPageState* application READ application CONSTANT)
    // The proxies screen's icon configuration.
    Q_PROPERTY(norvane::screens::settings::SettingsPageState* iconConfiguration READ
                   iconConfiguration CONSTANT)
    Q_PROPERTY(norvane::screens::settings::HotKeyPageState* hotKeys READ hotKeys CONSTANT)
    Q_PROPERTY(norvane::screens::settings::ThemePageState* theme READ theme CONSTANT)
    Q_PROPERTY(norvane::screens::settings::AboutPageState* about READ about CONSTANT)

public:
    struct Actions {
        std::function<QCoro::Task<>()> restartCore;
        // The Important Notice; true when agreed.
        std::function<QCoro::Task<bool>()> showDisclaimer;
        std::function<QCoro::Task<>()> closeApp;
        AboutPageState::Actions about;
    };

    ToolsPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                   SettingsPrompts prompts, Actions actions,
                   foundation::Clock& clock = foundation::Clock::current(),
                   QObject* parent = nullptr);

    [[nodiscard]] bool developerMode() const;
    [[nodiscard]] bool openLogs() const;
    [[nodiscard]] QString locale() const;
    [[nodiscard]] QString languageName() const;
    [[nodiscard]] QVariantList languages() const;
    [[nodiscard]] QVariantList switcherLanguageList() const;
    [[nodiscard]] int currentSwitcherIndex() const;
    [[nodiscard]] SettingsPageState* application() { return &m_application; }
    [[nodiscard]] SettingsPageState* iconConfiguration() { return &m_icons; }
    [[nodiscard]] HotKeyPageState* hotKeys() { return &m_hotKeys; }
    [[nodiscard]] ThemePageState* theme() { return &m_theme; }
    [[nodiscard]] AboutPageState* about() { return &m_about; }

    // Empty for the default language.
    Q_INVOKABLE void setLocale(const QString& locale);
    // Shows the Important Notice; anything but Agree quits the app.
    Q_INVOKABLE void showDisclaimer();
    // The sheet has closed: restarts the core, then tells "核心已重启".
    Q_INVOKABLE void restartCore();

Q_SIGNALS:
    void appSettingsChanged();

private:
    foundation::ContainerScope& m_scope;
    SettingsPrompts m_prompts;
    Actions m_actions;
    SettingsPageState m_application;
    SettingsPageState m_icons;
    HotKeyPageState m_hotKeys;
    ThemePageState m_theme;
    AboutPageState m_about;
    foundation::Subscription m_watch;
};

} // namespace norvane::screens::settings
