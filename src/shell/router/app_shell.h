#pragma once

#include "shell/router/app_router.h"
#include "shell/router/ready_layers.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// What the shell asks of the app controller.
class ShellActions {
public:
    virtual ~ShellActions() = default;
    // Command+W: quit through the close coordinator, or save and hide by minimise-on-exit.
    virtual void handleWindowClose() = 0;
    // A back request with nothing left to go back to: leave through the close coordinator, so
    // the system proxy and DNS are put back.
    virtual void leaveApp() = 0;
};

// The root of the interface for QML: the bootstrap phase that decides between the start-up app
// and the ready app, the ready app's inputs (sign-in and panel initialisation) and its router,
// kept across every other change (theme, language) and rebuilt only when one of those two
// values changes.
class AppShell final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(AppShell)
    // "initializing", "ready" or "failed".
    Q_PROPERTY(QString bootstrapPhase READ bootstrapPhase WRITE setBootstrapPhase NOTIFY
                   bootstrapPhaseChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY bootstrapPhaseChanged)
    // The latest sign-in state ("authenticated", "unauthenticated"); undefined while loading.
    Q_PROPERTY(QVariant authState READ authState WRITE setAuthState NOTIFY inputsChanged)
    // The status of the panel initialisation.
    Q_PROPERTY(QString initializationStatus READ initializationStatus WRITE setInitializationStatus
                   NOTIFY inputsChanged)
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY inputsChanged)
    Q_PROPERTY(bool initialized READ initialized NOTIFY inputsChanged)
    Q_PROPERTY(norvane::shell::AppRouter* router READ router NOTIFY routerChanged)
    Q_PROPERTY(QVariantList railDestinations READ railDestinations CONSTANT)
    // The operating system's major version; the title strip shows above 10.
    Q_PROPERTY(
        int osMajorVersion READ osMajorVersion WRITE setOsMajorVersion NOTIFY osMajorVersionChanged)
    // The stored language choice ("zh_CN"); empty for the platform's preferred locales.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)

public:
    // No default constructor, so that QML goes through create().
    explicit AppShell(QObject* parent);
    ~AppShell() override;

    static AppShell* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(AppShell* shell);

    void setActions(std::shared_ptr<ShellActions> actions) { m_actions = std::move(actions); }

    [[nodiscard]] QString bootstrapPhase() const { return m_phase; }
    void setBootstrapPhase(const QString& phase);
    [[nodiscard]] bool ready() const { return m_phase == u"ready"; }

    [[nodiscard]] QVariant authState() const { return m_authState; }
    void setAuthState(const QVariant& state);
    [[nodiscard]] QString initializationStatus() const { return m_initializationStatus; }
    void setInitializationStatus(const QString& status);
    [[nodiscard]] bool authenticated() const;
    [[nodiscard]] bool initialized() const;

    // The router for the current inputs, built at the first read.
    [[nodiscard]] AppRouter* router();
    // The router cache: the stored router while both values are those it was built for, else a
    // new one that starts from the old one's location.
    AppRouter* routerFor(bool authenticated, bool initialized);

    [[nodiscard]] int osMajorVersion() const { return m_osMajorVersion; }
    void setOsMajorVersion(int version) {
        if (version == m_osMajorVersion)
            return;
        m_osMajorVersion = version;
        Q_EMIT osMajorVersionChanged();
    }

    [[nodiscard]] QString locale() const { return m_locale; }
    void setLocale(const QString& locale) {
        if (locale == m_locale)
            return;
        m_locale = locale;
        Q_EMIT localeChanged();
    }

    // The managers that live with the ready app; the app fills them before it is ready.
    [[nodiscard]] ReadyLayers& layers() { return m_layers; }
    // The ready app appeared or went.
    Q_INVOKABLE void mountLayers() { m_layers.mount(); }
    Q_INVOKABLE void unmountLayers() { m_layers.unmount(); }

    [[nodiscard]] static QVariantList railDestinations();
    Q_INVOKABLE static int destinationIndexFor(const QString& path);
    Q_INVOKABLE void selectDestination(int index);

    // The back request: one page back, else leave the app.
    Q_INVOKABLE void back();
    Q_INVOKABLE void handleWindowClose();

Q_SIGNALS:
    void bootstrapPhaseChanged();
    void inputsChanged();
    void routerChanged();
    void osMajorVersionChanged();
    void localeChanged();

private:
    void inputsMayHaveChanged(bool wasAuthenticated, bool wasInitialized);

    QString m_phase = QStringLiteral("initializing");
    QVariant m_authState;
    QString m_initializationStatus;
    QPointer<AppRouter> m_router;
    std::shared_ptr<ShellActions> m_actions;
    int m_osMajorVersion = 0;
    QString m_locale;
    ReadyLayers m_layers;
};

} // namespace norvane::shell
