#pragma once

#include "screens/settings/data_reset.h"
#include "screens/settings/five_tap_detector.h"
#include "screens/settings/settings_prompts.h"

#include "foundation/state/container_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens::settings {

// The project page of the build; empty when the build leaves it to the panel configuration.
[[nodiscard]] QString projectPageSetting();

// A random text for the log test: 20 to 200 characters, each either a letter or digit or a
// CJK ideograph (U+4E00 to U+9FA5), with even odds.
[[nodiscard]] QString generateTestLogText();

// The about page and the developer options: the version, the update check, the project page,
// the five taps that unlock developer mode, and the developer tests.
class AboutPageState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the tools page's state")
    Q_DISABLE_COPY_MOVE(AboutPageState)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool developerMode READ developerMode NOTIFY developerModeChanged)

public:
    struct Actions {
        std::function<QCoro::Task<>()> checkForUpdates;
        // The project page's address (empty when there is none).
        std::function<QCoro::Task<QString>()> projectPage;
        std::function<QCoro::Task<>(QString address)> openUrl;
        DataResetOperations dataReset;
        // The installed package's version, as the global state holds it once read.
        std::function<QString()> version;
    };

    AboutPageState(foundation::ContainerScope& scope, SettingsPrompts prompts, Actions actions,
                   foundation::Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] QString version() const {
        return m_actions.version ? m_actions.version() : QString();
    }
    [[nodiscard]] bool developerMode() const;

    // A tap on the header.
    Q_INVOKABLE void tapHeader() { m_taps.tap(); }
    Q_INVOKABLE void checkForUpdates();
    // Asks with the address first.
    Q_INVOKABLE void openProjectPage();
    Q_INVOKABLE void setDeveloperMode(bool on);
    Q_INVOKABLE void messageTest();
    Q_INVOKABLE void logsTest();
    // Asks first; then the stored data goes and every setting is back at its default.
    Q_INVOKABLE void clearData();

Q_SIGNALS:
    void developerModeChanged();

private:
    void enableDeveloperMode();

    foundation::ContainerScope& m_scope;
    SettingsPrompts m_prompts;
    Actions m_actions;
    FiveTapDetector m_taps;
    foundation::Subscription m_watch;
};

} // namespace norvane::screens::settings
