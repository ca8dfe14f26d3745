#pragma once

#include "app/state/panel_states.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

// The "/loading" screen's state: the stage of the panel initialisation run, or its error with
// the code and the Retry action. The texts are chosen here, by their keys in the text table.
class InitializationPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(InitializationPageState)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged BINDABLE bindableFailed)
    Q_PROPERTY(
        QString messageKey READ messageKey NOTIFY messageKeyChanged BINDABLE bindableMessageKey)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY errorCodeChanged BINDABLE bindableErrorCode)
    Q_PROPERTY(bool degraded READ degraded NOTIFY degradedChanged BINDABLE bindableDegraded)

public:
    struct Actions {
        std::function<QCoro::Task<>()> retry;
    };

    InitializationPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                            Actions actions, QObject* parent = nullptr);

    // The error's title by code and stage, or the stage's text.
    [[nodiscard]] static QString messageKeyFor(const app::InitializationState& state);

    [[nodiscard]] bool failed() const { return m_failed.value(); }
    [[nodiscard]] QBindable<bool> bindableFailed() { return &m_failed; }
    [[nodiscard]] QString messageKey() const { return m_messageKey.value(); }
    [[nodiscard]] QBindable<QString> bindableMessageKey() { return &m_messageKey; }
    // Empty without a code.
    [[nodiscard]] QString errorCode() const { return m_errorCode.value(); }
    [[nodiscard]] QBindable<QString> bindableErrorCode() { return &m_errorCode; }
    [[nodiscard]] bool degraded() const { return m_degraded.value(); }
    [[nodiscard]] QBindable<bool> bindableDegraded() { return &m_degraded; }

    // The Retry button: a new run; its failure is only logged.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void failedChanged();
    void messageKeyChanged();
    void errorCodeChanged();
    void degradedChanged();

private:
    Actions m_actions;
    Q_OBJECT_BINDABLE_PROPERTY(InitializationPageState, bool, m_failed,
                               &InitializationPageState::failedChanged)
    Q_OBJECT_BINDABLE_PROPERTY(InitializationPageState, QString, m_messageKey,
                               &InitializationPageState::messageKeyChanged)
    Q_OBJECT_BINDABLE_PROPERTY(InitializationPageState, QString, m_errorCode,
                               &InitializationPageState::errorCodeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(InitializationPageState, bool, m_degraded,
                               &InitializationPageState::degradedChanged)
};

// Where the screen finds its state: the one the app's root built, else a preview over a scope
// of its own (shots, tests).
class PanelScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(PanelScreens)
    Q_PROPERTY(norvane::panel::InitializationPageState* initialization READ initialization CONSTANT)

public:
    explicit PanelScreens(QObject* parent = nullptr);
    ~PanelScreens() override;

    static PanelScreens* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(InitializationPageState* state);

    [[nodiscard]] InitializationPageState* initialization();
    // Shows a state in the preview: a status and stage by member name, a code ("" for none).
    Q_INVOKABLE void preview(const QString& status, const QString& stage, const QString& code,
                             bool degraded);

private:
    struct Preview;
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::panel
