#include "panel/account/reset_password_state.h"

#include <QRegularExpression>

namespace norvane::panel {

ResetPasswordState::ResetPasswordState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                       Mode mode, QString email, Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_mode(mode), m_actions(std::move(actions)),
      m_resetStep(mode == Mode::oldPassword) {
    m_form.email = std::move(email);
}

bool ResetPasswordState::validEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.-]+@([\w-]+\.)+[\w-]{2,4}$)"));
    return pattern.match(email).hasMatch();
}

QString ResetPasswordState::check() const {
    if (!m_resetStep) {
        if (m_form.email.isEmpty())
            return QStringLiteral("pleaseEnterEmail");
        return validEmail(m_form.email) ? QString() : QStringLiteral("pleaseEnterValidEmail");
    }
    if (m_mode == Mode::email) {
        if (m_form.code.isEmpty())
            return QStringLiteral("pleaseEnterVerificationCode");
        if (m_form.code.size() < 4)
            return QStringLiteral("pleaseEnterValidVerificationCode");
    } else if (m_form.oldPassword.isEmpty()) {
        return QStringLiteral("请输入旧密码");
    }
    if (m_form.newPassword.isEmpty())
        return QStringLiteral("pleaseEnterNewPassword");
    if (m_form.newPassword.size() < 6)
        return QStringLiteral("passwordMinLength");
    if (m_form.confirmation.isEmpty())
        return QStringLiteral("pleaseConfirmNewPassword");
    if (m_form.confirmation != m_form.newPassword)
        return QStringLiteral("passwordMismatch");
    return {};
}

bool ResetPasswordState::back() {
    if (m_mode == Mode::oldPassword || !m_resetStep)
        return true;
    m_resetStep = false;
    m_form.code.clear();
    m_form.newPassword.clear();
    m_form.confirmation.clear();
    Q_EMIT stepChanged();
    return false;
}

void ResetPasswordState::submit() {
    if (!check().isEmpty())
        return;
    const Form form = m_form;
    if (!m_resetStep) {
        launch<bool>(
            [run = m_actions.sendEmailCode, form] { return run(form.email); },
            {.title = QStringLiteral("sendEmailCode"), .failure = shell::FailureSurface::none},
            [this](const shell::SafeRunResult<bool>& result) {
                if (result && *result) {
                    m_resetStep = true;
                    Q_EMIT stepChanged();
                    Q_EMIT succeeded(QStringLiteral("verificationCodeSent"));
                } else {
                    Q_EMIT failed(QStringLiteral("sendCodeFailed"));
                }
            });
        return;
    }
    launch<bool>(
        [mode = m_mode, actions = m_actions, form] {
            return mode == Mode::oldPassword
                       ? actions.changeWithOld(form.oldPassword, form.newPassword)
                       : actions.resetWithCode(form.email, form.newPassword, form.code);
        },
        {.title = QStringLiteral("resetPassword"), .failure = shell::FailureSurface::none},
        [this](const shell::SafeRunResult<bool>& result) {
            if (result && *result) {
                Q_EMIT succeeded(QStringLiteral("passwordResetSuccessful"));
                Q_EMIT closeRequested();
            } else {
                Q_EMIT failed(QStringLiteral("passwordResetFailed"));
            }
        });
}

} // namespace norvane::panel
