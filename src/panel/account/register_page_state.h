#pragma once

#include "panel/account/guest_config.h"
#include "shell/state/page_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The registration form: which fields the panel's policy asks for and what a registration
// attempt sends. Field errors are l10n keys.
class RegisterPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(RegisterPageState)
    Q_PROPERTY(bool policyLoading READ policyLoading NOTIFY policyChanged)
    Q_PROPERTY(bool showsEmailCode READ showsEmailCode NOTIFY policyChanged)
    Q_PROPERTY(bool inviteRequired READ inviteRequired NOTIFY policyChanged)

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
    };

    RegisterPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                      QObject* parent = nullptr);

    // The state's error text, or the l10n key "inviteCodeIncorrect" for a wrong invitation.
    [[nodiscard]] static QString failureMessage(const std::optional<QString>& error);
    [[nodiscard]] static Errors check(const Form& form, bool emailCodeShown);

    [[nodiscard]] bool policyLoading() const { return m_policyLoading; }
    [[nodiscard]] bool showsEmailCode() const {
        return m_policy && m_policy->emailVerificationRequired;
    }
    [[nodiscard]] bool inviteRequired() const { return m_policy && m_policy->inviteCodeRequired; }

    Q_INVOKABLE void start();
    // What the register button does with the form as typed.
    void submit(const Form& form);

Q_SIGNALS:
    void policyChanged();
    // A compulsory invitation code is missing.
    void inviteDialogRequested();
    void fieldErrors(const norvane::panel::RegisterPageState::Errors& errors);
    void failed(const QString& message);
    void registered();

private:
    foundation::ContainerScope& m_scope;
    Actions m_actions;
    std::optional<RegistrationPolicy> m_policy;
    bool m_policyLoading = false;
};

} // namespace norvane::panel
