#pragma once

#include "foundation/async/clock.h"
#include "panel/account/guest_config.h"
#include "shell/state/page_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The registration form: which fields the panel's policy asks for, what a registration attempt
// sends and what it leaves for the sign-in form. Field errors are l10n keys. The page opens it
// on each visit (open) and closes it when it goes, after which no late answer reaches it.
class RegisterPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(RegisterPageState)
    Q_PROPERTY(bool policyLoading READ policyLoading NOTIFY policyChanged)
    Q_PROPERTY(bool showsEmailCode READ showsEmailCode NOTIFY policyChanged)
    Q_PROPERTY(bool inviteRequired READ inviteRequired NOTIFY policyChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY formChanged)
    Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode NOTIFY formChanged)
    Q_PROPERTY(QString emailCode READ emailCode WRITE setEmailCode NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailCodeError READ emailCodeError NOTIFY errorsChanged)
    Q_PROPERTY(bool registering READ registering NOTIFY flagsChanged)
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY flagsChanged)

public:
    struct Form {
        QString email;
        QString password;
        QString confirmation;
        QString inviteCode;
        QString emailCode;
    };
    struct Errors {
        QString email;
        QString password;
        QString confirmation;
        QString emailCode;
        [[nodiscard]] bool none() const {
            return email.isEmpty() && password.isEmpty() && confirmation.isEmpty() &&
                   emailCode.isEmpty();
        }
        bool operator==(const Errors&) const = default;
    };
    struct Actions {
        std::function<QCoro::Task<std::optional<RegistrationPolicy>>()> policy;
        // E-mail, password, invitation code, e-mail code; false with the state's error set.
        std::function<QCoro::Task<bool>(QString, QString, std::optional<QString>,
                                        std::optional<QString>)>
            registerAccount;
        // False with the state's error set.
        std::function<QCoro::Task<bool>(QString)> sendEmailCode = {};
        // E-mail, password (empty unless remembered), remember flag.
        std::function<QCoro::Task<bool>(QString, QString, bool)> saveCredentials = {};
    };

    // The page closes this long after the registration succeeded.
    static constexpr foundation::Micros closeDelay = std::chrono::seconds(1);

    RegisterPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                      QObject* parent = nullptr);
    ~RegisterPageState() override;

    // The state's error text, or the l10n key "inviteCodeIncorrect" for a wrong invitation.
    [[nodiscard]] static QString failureMessage(const std::optional<QString>& error);
    [[nodiscard]] static Errors check(const Form& form, bool emailCodeShown);

    [[nodiscard]] bool policyLoading() const { return m_policyLoading; }
    [[nodiscard]] bool showsEmailCode() const {
        return m_policy && m_policy->emailVerificationRequired;
    }
    [[nodiscard]] bool inviteRequired() const { return m_policy && m_policy->inviteCodeRequired; }
    [[nodiscard]] QString email() const { return m_form.email; }
    [[nodiscard]] QString password() const { return m_form.password; }
    [[nodiscard]] QString confirmation() const { return m_form.confirmation; }
    [[nodiscard]] QString inviteCode() const { return m_form.inviteCode; }
    [[nodiscard]] QString emailCode() const { return m_form.emailCode; }
    void setEmail(const QString& text) { setField(m_form.email, text); }
    void setPassword(const QString& text) { setField(m_form.password, text); }
    void setConfirmation(const QString& text) { setField(m_form.confirmation, text); }
    void setInviteCode(const QString& text) { setField(m_form.inviteCode, text); }
    void setEmailCode(const QString& text) { setField(m_form.emailCode, text); }
    [[nodiscard]] QString emailError() const { return m_errors.email; }
    [[nodiscard]] QString passwordError() const { return m_errors.password; }
    [[nodiscard]] QString confirmationError() const { return m_errors.confirmation; }
    [[nodiscard]] QString emailCodeError() const { return m_errors.emailCode; }
    [[nodiscard]] bool registering() const { return m_registering; }
    [[nodiscard]] bool sendingCode() const { return m_sendingCode; }

    // A visit of the page: an empty form and the policy fetched. `remember` is the sign-in
    // form's remember-me choice, which decides whether the password is kept for it.
    Q_INVOKABLE void open(bool remember);
    // The page went: answers still on their way change nothing.
    Q_INVOKABLE void close();
    Q_INVOKABLE void start();
    // The register button, or done on the invitation field, with the form as typed.
    Q_INVOKABLE void registerAccount() { submit(m_form); }
    void submit(const Form& form);
    // The code field's button.
    Q_INVOKABLE void sendCode();

Q_SIGNALS:
    void policyChanged();
    void formChanged();
    void errorsChanged();
    void flagsChanged();
    // A compulsory invitation code is missing.
    void inviteDialogRequested();
    void fieldErrors(const norvane::panel::RegisterPageState::Errors& errors);
    // An l10n key or the text itself.
    void failed(const QString& message);
    // The account exists and the sign-in form's data is saved.
    void registered();
    // closeDelay after registered.
    void closeRequested();
    // The code request's outcome; `error` is the state's error text ("" when none).
    void codeSent(bool sent, const QString& error);

private:
    void setField(QString& field, const QString& text);
    [[nodiscard]] std::function<bool()> stillShown() const;

    foundation::ContainerScope& m_scope;
    Actions m_actions;
    std::optional<RegistrationPolicy> m_policy;
    bool m_policyLoading = false;
    Form m_form;
    Errors m_errors;
    bool m_remember = false;
    bool m_registering = false;
    bool m_sendingCode = false;
    int m_visit = 0;
    foundation::TimerHandle m_closing;
};

} // namespace norvane::panel
