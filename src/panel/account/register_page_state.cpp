#include "panel/account/register_page_state.h"

#include "app/state/panel_states.h"

namespace norvane::panel {

RegisterPageState::RegisterPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                     Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_actions(std::move(actions)) {}

QString RegisterPageState::failureMessage(const std::optional<QString>& error) {
    const QString text = error.value_or(QStringLiteral("注册失败"));
    // The panel's answer to a wrong invitation code.
    return text.contains(QStringLiteral("遇到了些问题")) ? QStringLiteral("inviteCodeIncorrect")
                                                         : text;
}

RegisterPageState::Errors RegisterPageState::check(const Form& form, bool emailCodeShown) {
    Errors errors;
    if (form.email.isEmpty())
        errors.email = QStringLiteral("pleaseEnterEmailAddress");
    else if (!form.email.contains(u'@'))
        errors.email = QStringLiteral("pleaseEnterValidEmailAddress");
    if (form.password.isEmpty())
        errors.password = QStringLiteral("pleaseEnterPassword");
    else if (form.password.size() < 8)
        errors.password = QStringLiteral("passwordMin8Chars");
    if (form.confirmation.isEmpty())
        errors.confirmation = QStringLiteral("pleaseConfirmPassword");
    else if (form.confirmation != form.password)
        errors.confirmation = QStringLiteral("passwordsDoNotMatch");
    if (emailCodeShown) {
        if (form.emailCode.isEmpty())
            errors.emailCode = QStringLiteral("pleaseEnterEmailVerificationCode");
        else if (form.emailCode.size() != 6)
            errors.emailCode = QStringLiteral("verificationCode6Digits");
    }
    return errors;
}

void RegisterPageState::start() {
    m_policyLoading = true;
    Q_EMIT policyChanged();
    launch<std::optional<RegistrationPolicy>>(
        m_actions.policy,
        {.title = QStringLiteral("registrationPolicy"), .failure = shell::FailureSurface::none},
        [this](const shell::SafeRunResult<std::optional<RegistrationPolicy>>& result) {
            m_policy = result ? *result : std::nullopt;
            m_policyLoading = false;
            Q_EMIT policyChanged();
        });
}

void RegisterPageState::submit(const Form& form) {
    const bool verify = showsEmailCode();
    if (inviteRequired() && form.inviteCode.trimmed().isEmpty()) {
        Q_EMIT inviteDialogRequested();
        return;
    }
    if (verify && form.emailCode.trimmed().isEmpty()) {
        Q_EMIT failed(QStringLiteral("请输入邮箱验证码"));
        return;
    }
    const Errors errors = check(form, verify);
    Q_EMIT fieldErrors(errors);
    if (!errors.none())
        return;
    const std::optional<QString> invite =
        form.inviteCode.trimmed().isEmpty() ? std::nullopt : std::optional(form.inviteCode);
    const std::optional<QString> code = verify && !form.emailCode.trimmed().isEmpty()
                                            ? std::optional(form.emailCode)
                                            : std::nullopt;
    launch<bool>([run = m_actions.registerAccount, form, invite,
                  code] { return run(form.email, form.password, invite, code); },
                 {.title = QStringLiteral("register"), .failure = shell::FailureSurface::none},
                 [this](const shell::SafeRunResult<bool>& result) {
                     if (result && *result) {
                         Q_EMIT registered();
                         return;
                     }
                     Q_EMIT failed(
                         failureMessage(m_scope.read(app::xboardAuthStateProvider).error));
                 });
}

} // namespace norvane::panel
