#pragma once

#include "shell/state/page_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The password reset (e-mail code) and change (old password) form: its step and its checks.
// Field errors are l10n keys, or the text itself where the form has no key for it.
class ResetPasswordState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(ResetPasswordState)
    Q_PROPERTY(bool resetStep READ resetStep NOTIFY stepChanged)

public:
    enum class Mode { email, oldPassword };
    struct Form {
        QString email;
        QString code;
        QString oldPassword;
        QString newPassword;
        QString confirmation;
    };
    struct Actions {
        std::function<QCoro::Task<bool>(QString)> sendEmailCode;
        std::function<QCoro::Task<bool>(QString, QString, QString)> resetWithCode;
        std::function<QCoro::Task<bool>(QString, QString)> changeWithOld;
    };

    ResetPasswordState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Mode mode,
                       QString email, Actions actions, QObject* parent = nullptr);

    // The address check of the code request.
    [[nodiscard]] static bool validEmail(const QString& email);

    [[nodiscard]] bool resetStep() const { return m_resetStep; }
    [[nodiscard]] const Form& form() const { return m_form; }
    void setForm(Form form) { m_form = std::move(form); }

    // The first failing field's error, empty when the visible fields pass.
    [[nodiscard]] QString check() const;
    // Back arrow and resend: from the reset step of e-mail mode to the code step with the
    // code and both passwords cleared; true when the page should close instead.
    bool back();
    void submit();

Q_SIGNALS:
    void stepChanged();
    void succeeded(const QString& key);
    void failed(const QString& key);
    void closeRequested();

private:
    Mode m_mode;
    Actions m_actions;
    Form m_form;
    bool m_resetStep;
};

} // namespace norvane::panel
