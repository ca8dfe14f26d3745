#pragma once

#include "shell/state/page_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The password reset (e-mail code) and change (old password) form: its step and its checks.
// Field errors are l10n keys, or the text itself where the form has no key for it. The page
// opens it on each visit and closes it when it goes, after which no late answer reaches it.
class ResetPasswordState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(ResetPasswordState)
    Q_PROPERTY(bool resetStep READ resetStep NOTIFY stepChanged)
    Q_PROPERTY(bool oldPasswordMode READ oldPasswordMode NOTIFY stepChanged)
    Q_PROPERTY(bool showBackToLogin READ showBackToLogin NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY formChanged)
    Q_PROPERTY(QString oldPassword READ oldPassword WRITE setOldPassword NOTIFY formChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)
    Q_PROPERTY(QString oldPasswordError READ oldPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)

public:
    enum class Mode { email, oldPassword };
    struct Form {
        QString email;
        QString code;
        QString oldPassword;
        QString newPassword;
        QString confirmation;
    };
    // One error per field of the step shown, empty where the field passes.
    using Errors = Form;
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
    [[nodiscard]] bool oldPasswordMode() const { return m_mode == Mode::oldPassword; }
    [[nodiscard]] bool showBackToLogin() const { return m_showBackToLogin; }
    [[nodiscard]] const Form& form() const { return m_form; }
    void setForm(Form form) {
        m_form = std::move(form);
        Q_EMIT formChanged();
    }
    [[nodiscard]] QString email() const { return m_form.email; }
    [[nodiscard]] QString code() const { return m_form.code; }
    [[nodiscard]] QString oldPassword() const { return m_form.oldPassword; }
    [[nodiscard]] QString newPassword() const { return m_form.newPassword; }
    [[nodiscard]] QString confirmation() const { return m_form.confirmation; }
    void setEmail(const QString& text) { setField(m_form.email, text); }
    void setCode(const QString& text) { setField(m_form.code, text); }
    void setOldPassword(const QString& text) { setField(m_form.oldPassword, text); }
    void setNewPassword(const QString& text) { setField(m_form.newPassword, text); }
    void setConfirmation(const QString& text) { setField(m_form.confirmation, text); }
    [[nodiscard]] QString emailError() const { return m_errors.email; }
    [[nodiscard]] QString codeError() const { return m_errors.code; }
    [[nodiscard]] QString oldPasswordError() const { return m_errors.oldPassword; }
    [[nodiscard]] QString newPasswordError() const { return m_errors.newPassword; }
    [[nodiscard]] QString confirmationError() const { return m_errors.confirmation; }

    // The visible fields' errors.
    [[nodiscard]] Errors fieldErrors() const;
    // The first failing field's error, empty when the visible fields pass.
    [[nodiscard]] QString check() const;
    // A visit of the page: the e-mail given, the step of the mode.
    Q_INVOKABLE void open(const QString& email, bool oldPasswordMode, bool showBackToLogin);
    // The page went: answers still on their way change nothing.
    Q_INVOKABLE void close();
    // Back arrow and resend: from the reset step of e-mail mode to the code step with the
    // code and both passwords cleared; true when the page should close instead.
    Q_INVOKABLE bool back();
    // The step's button: checks the fields, then asks for the code or sets the password.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void stepChanged();
    void formChanged();
    void errorsChanged();
    void succeeded(const QString& key);
    // `error` is the state's error text ("" when none).
    void failed(const QString& key, const QString& error);
    void closeRequested();

private:
    void setField(QString& field, const QString& text);
    void report(bool ok, const QString& success, const QString& failure);

    foundation::ContainerScope& m_scope;
    Mode m_mode;
    Actions m_actions;
    Form m_form;
    Errors m_errors;
    bool m_resetStep;
    bool m_showBackToLogin = false;
    int m_visit = 0;
};

} // namespace norvane::panel
