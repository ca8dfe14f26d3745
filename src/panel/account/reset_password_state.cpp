/*
 * Runs a form that sets a new password, in two steps by e-mail code or in one with the old
 * password. submit() stores the visible fields' errors, then launches the step's action on a copy
 * of the form. A good answer moves to the next step or asks the page to close, and report()
 * announces the outcome. Both answers are tied to m_visit, which open() and close() raise, so one
 * that arrives after its visit is dropped. Typing leaves the errors as they are until the next
 * submit(), back() or open().
 */
#include "panel/account/reset_password_state.h"

#include "app/state/panel_states.h"

#include <QRegularExpression>

namespace norvane::panel {

ResetPasswordState::ResetPasswordState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                       Mode mode, QString email, Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_mode(mode), m_actions(std::move(actions)),
      m_resetStep(mode == Mode::oldPassword) {
    m_form.email = std::move(email);
}

bool ResetPasswordState::validEmail(const QString& email) {
    // Static, so the pattern is compiled once. It is anchored at both ends and wants a dot after
    // the @, with 2 to 4 characters after the last one.
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.-]+@([\w-]+\.)+[\w-]{2,4}$)"));
    return pattern.match(email).hasMatch();
}

void ResetPasswordState::setField(QString& field, const QString& text) {
    // Setting the same text emits nothing, so a two-way bound text field does not echo its own
    // change.
    if (field == text)
        return;
    field = text;
    Q_EMIT formChanged();
}

ResetPasswordState::Errors ResetPasswordState::fieldErrors() const {
    Errors errors;
    if (!m_resetStep) {
        if (m_form.email.isEmpty())
            errors.email = QStringLiteral("pleaseEnterEmail");
        else if (!validEmail(m_form.email))
            errors.email = QStringLiteral("pleaseEnterValidEmail");
        return errors;
    }
    if (m_mode == Mode::email) {
        // Three characters fail as too short, four pass; whether the code is right is left to the
        // action.
        if (m_form.code.isEmpty())
            errors.code = QStringLiteral("pleaseEnterVerificationCode");
        else if (m_form.code.size() < 4)
            errors.code = QStringLiteral("pleaseEnterValidVerificationCode");
    } else if (m_form.oldPassword.isEmpty()) {
        errors.oldPassword = QStringLiteral("请输入旧密码");
    }
    if (m_form.newPassword.isEmpty())
        errors.newPassword = QStringLiteral("pleaseEnterNewPassword");
    else if (m_form.newPassword.size() < 6)
        errors.newPassword = QStringLiteral("passwordMinLength");
    // Compared with the new password only when filled in, so two empty fields ask for input rather
    // than report a mismatch.
    if (m_form.confirmation.isEmpty())
        errors.confirmation = QStringLiteral("pleaseConfirmNewPassword");
    else if (m_form.confirmation != m_form.newPassword)
        errors.confirmation = QStringLiteral("passwordMismatch");
    return errors;
}

QString ResetPasswordState::check() const {
    const Errors errors = fieldErrors();
    for (const QString* error : {&errors.email, &errors.code, &errors.oldPassword,
                                 &errors.newPassword, &errors.confirmation})
        if (!error->isEmpty())
            return *error;
    return {};
}

void ResetPasswordState::open(const QString& email, bool oldPasswordMode, bool showBackToLogin) {
    // Outdates the runs of the previous visit before the fields are reset.
    ++m_visit;
    m_mode = oldPasswordMode ? Mode::oldPassword : Mode::email;
    m_showBackToLogin = showBackToLogin && !oldPasswordMode;
    m_resetStep = oldPasswordMode;
    m_form = {};
    m_form.email = email;
    m_errors = {};
    // The fields are all set before the first signal, so a handler never sees a mix of two visits.
    Q_EMIT stepChanged();
    Q_EMIT formChanged();
    Q_EMIT errorsChanged();
}

void ResetPasswordState::close() {
    ++m_visit;
}

bool ResetPasswordState::back() {
    if (m_mode == Mode::oldPassword || !m_resetStep)
        return true;
    m_resetStep = false;
    // The address stays, ready for another code request.
    m_form.code.clear();
    m_form.newPassword.clear();
    m_form.confirmation.clear();
    m_errors = {};
    Q_EMIT stepChanged();
    Q_EMIT formChanged();
    Q_EMIT errorsChanged();
    return false;
}

void ResetPasswordState::report(bool ok, const QString& success, const QString& failure) {
    if (ok)
        Q_EMIT succeeded(success);
    else
        Q_EMIT failed(failure,
                      m_scope.read(app::xboardAuthStateProvider).error.value_or(QString()));
}

void ResetPasswordState::submit() {
    m_errors = fieldErrors();
    Q_EMIT errorsChanged();
    // The errors shown are refreshed even while a run is busy, but no second run starts.
    if (!check().isEmpty() || busy())
        return;
    // What is sent stays as it was at the click, whatever is typed during the run.
    const Form form = m_form;
    // Called from a run's end, which only comes while this state exists.
    const auto shown = [this, visit = m_visit] { return visit == m_visit; };
    if (!m_resetStep) {
        launch<bool>(
            [run = m_actions.sendEmailCode, form] { return run(form.email); },
            {.title = QStringLiteral("sendEmailCode"), .failure = shell::FailureSurface::none},
            [this, shown](const shell::SafeRunResult<bool>& result) {
                if (!shown())
                    return;
                // A run that ended without a value counts as a failure, like a false answer.
                const bool sent = result && *result;
                if (sent) {
                    // Set before report(), so a handler of succeeded already finds the new step.
                    m_resetStep = true;
                    Q_EMIT stepChanged();
                }
                report(sent, QStringLiteral("verificationCodeSent"),
                       QStringLiteral("sendCodeFailed"));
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
        [this, shown](const shell::SafeRunResult<bool>& result) {
            if (!shown())
                return;
            const bool done = result && *result;
            report(done, QStringLiteral("passwordResetSuccessful"),
                   QStringLiteral("passwordResetFailed"));
            if (done)
                Q_EMIT closeRequested();
        });
}

} // namespace norvane::panel
