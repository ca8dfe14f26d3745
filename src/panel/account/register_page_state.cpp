/*
 * Runs the registration page from opening to closing: it loads the policy, checks the form,
 * registers the account, saves the credentials and asks the page to close after a delay. submit()
 * chains these last steps, each started from the end of the one before, while m_registering blocks
 * a second submit. open() and close() both raise m_visit, and callbacks compare it with the number
 * they started with, so a result from an earlier visit is dropped. sendCode() runs beside this
 * chain with its own flag.
 */
#include "panel/account/register_page_state.h"

#include "app/state/panel_states.h"

namespace norvane::panel {

RegisterPageState::RegisterPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                     Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_actions(std::move(actions)) {}

// The closing timer's callback captures this object, so it must not fire after destruction.
RegisterPageState::~RegisterPageState() {
    m_closing.cancel();
}

// Returns either a message key or the panel's own text, so the receiver has to handle both. The
// match is on a part of the message, wherever it stands; no error at all gives the general failure
// text.
QString RegisterPageState::failureMessage(const std::optional<QString>& error) {
    const QString text = error.value_or(QStringLiteral("注册失败"));
    // The panel's answer to a wrong invitation code.
    return text.contains(QStringLiteral("遇到了些问题")) ? QStringLiteral("inviteCodeIncorrect")
                                                         : text;
}

// Each field gets its first failing test, and all fields are tested so that their errors show
// together. E-mail "a" with "1234567" as password and confirmation gives an invalid address and a
// too short password, but no confirmation error.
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
    // Skipped while the code field is hidden, so a leftover code cannot block a form that does not
    // ask for one.
    if (emailCodeShown) {
        if (form.emailCode.isEmpty())
            errors.emailCode = QStringLiteral("pleaseEnterEmailVerificationCode");
        else if (form.emailCode.size() != 6)
            errors.emailCode = QStringLiteral("verificationCode6Digits");
    }
    return errors;
}

// Unchanged text emits nothing, which keeps a page that writes back on formChanged() from looping.
void RegisterPageState::setField(QString& field, const QString& text) {
    if (field == text)
        return;
    field = text;
    Q_EMIT formChanged();
}

// The number is copied at the call. If a run starts in visit 3 and close() raises m_visit to 4,
// the function returns false from then on, even after the page is opened again.
std::function<bool()> RegisterPageState::stillShown() const {
    // Called from a run's end, which only comes while this state exists.
    return [this, visit = m_visit] { return visit == m_visit; };
}

void RegisterPageState::open(bool remember) {
    // Raised before the reset so that callbacks of the last visit cannot touch the new one. Those
    // callbacks also skip clearing their busy flags, which is why both flags are cleared here.
    // start() comes last to pick up the new number.
    ++m_visit;
    m_remember = remember;
    m_form = {};
    m_errors = {};
    m_registering = false;
    m_sendingCode = false;
    Q_EMIT formChanged();
    Q_EMIT errorsChanged();
    Q_EMIT flagsChanged();
    start();
}

void RegisterPageState::close() {
    // Invalidates running callbacks, while the cancel stops a pending close request. The form is
    // left alone, as open() resets it.
    ++m_visit;
    m_closing.cancel();
}

void RegisterPageState::start() {
    m_policyLoading = true;
    Q_EMIT policyChanged();
    launch<std::optional<RegistrationPolicy>>(
        m_actions.policy,
        {.title = QStringLiteral("registrationPolicy"), .failure = shell::FailureSurface::none},
        [this, shown = stillShown()](
            const shell::SafeRunResult<std::optional<RegistrationPolicy>>& result) {
            // A late answer must not clear the loading flag, which may belong to a newer visit by
            // now.
            if (!shown())
                return;
            // The result wraps an optional, so a failed run and a run that found no policy both
            // end as none.
            m_policy = result ? *result : std::nullopt;
            m_policyLoading = false;
            Q_EMIT policyChanged();
        });
}

void RegisterPageState::submit(const Form& form) {
    if (m_registering)
        return;
    const bool verify = showsEmailCode();
    // The missing invitation code is handled first, then the missing e-mail code, then the fields.
    // The first two return before check(), so the field errors of an earlier attempt stay as they
    // were.
    if (inviteRequired() && form.inviteCode.trimmed().isEmpty()) {
        Q_EMIT inviteDialogRequested();
        return;
    }
    if (verify && form.emailCode.trimmed().isEmpty()) {
        Q_EMIT failed(QStringLiteral("请输入邮箱验证码"));
        return;
    }
    // Both signals are sent even when nothing is wrong, so that errors from an earlier attempt
    // disappear.
    m_errors = check(form, verify);
    Q_EMIT errorsChanged();
    Q_EMIT fieldErrors(m_errors);
    if (!m_errors.none())
        return;
    // A blank entry is passed on as none instead of as an empty string.
    const std::optional<QString> invite =
        form.inviteCode.trimmed().isEmpty() ? std::nullopt : std::optional(form.inviteCode);
    const std::optional<QString> code = verify && !form.emailCode.trimmed().isEmpty()
                                            ? std::optional(form.emailCode)
                                            : std::nullopt;
    // Set only after the last early return, so a rejected form leaves the button usable, and
    // before the launch, so a repeated call stops at the top.
    m_registering = true;
    Q_EMIT flagsChanged();
    const auto shown = stillShown();
    // Leaves the flag alone once the visit has changed, since it may then stand for a newer
    // registration.
    const auto finish = [this, shown] {
        if (!shown())
            return;
        m_registering = false;
        Q_EMIT flagsChanged();
    };
    launch<bool>(
        [run = m_actions.registerAccount, form, invite, code] {
            return run(form.email, form.password, invite, code);
        },
        {.title = QStringLiteral("register"), .failure = shell::FailureSurface::none},
        [this, form, shown, finish](const shell::SafeRunResult<bool>& result) {
            if (!shown())
                return;
            if (!result || !*result) {
                // A slot on failed() may close the page, so finish() tests the visit again before
                // it clears the flag.
                Q_EMIT failed(failureMessage(m_scope.read(app::xboardAuthStateProvider).error));
                finish();
                return;
            }
            // The sign-in form finds the new account filled in; the password only when the
            // user asked it to be remembered.
            const auto done = [this, shown, finish] {
                // Any older timer is cancelled before its handle is replaced. The new one tests
                // the visit when it fires, so a page closed or reopened during the delay gets no
                // stale close request.
                Q_EMIT registered();
                finish();
                m_closing.cancel();
                m_closing = foundation::Clock::current().singleShot(closeDelay, [this, shown] {
                    if (shown())
                        Q_EMIT closeRequested();
                });
            };
            if (!m_actions.saveCredentials) {
                done();
                return;
            }
            // Copied so that the password and the flag passed to the save agree. Without the flag
            // an empty password is passed, and the typed one is not handed over.
            const bool remember = m_remember;
            launch<bool>(
                [save = m_actions.saveCredentials, form, remember] {
                    return save(form.email, remember ? form.password : QString(), remember);
                },
                {.title = QStringLiteral("saveCredentials"),
                 .failure = shell::FailureSurface::none},
                [shown, done](const shell::SafeRunResult<bool>&) {
                    // The save's result is ignored on purpose: the account already exists, so a
                    // failed save must not keep the page from reporting success.
                    if (shown())
                        done();
                });
        });
}

// Works on the stored m_form, whereas submit() takes its form as an argument. The address is
// checked before the busy flag, so a bad one is reported even while a code is being sent.
void RegisterPageState::sendCode() {
    if (m_form.email.isEmpty()) {
        Q_EMIT failed(QStringLiteral("pleaseEnterEmailAddress"));
        return;
    }
    if (!m_form.email.contains(u'@')) {
        Q_EMIT failed(QStringLiteral("pleaseEnterValidEmailAddress"));
        return;
    }
    if (m_sendingCode || !m_actions.sendEmailCode)
        return;
    m_sendingCode = true;
    Q_EMIT flagsChanged();
    launch<bool>([send = m_actions.sendEmailCode, email = m_form.email] { return send(email); },
                 {.title = QStringLiteral("sendEmailCode"), .failure = shell::FailureSurface::none},
                 [this, shown = stillShown()](const shell::SafeRunResult<bool>& result) {
                     if (!shown())
                         return;
                     // The first argument is false both for a failed run and for a refused
                     // request; the text is read from the authentication state in either case.
                     Q_EMIT codeSent(
                         result && *result,
                         m_scope.read(app::xboardAuthStateProvider).error.value_or(QString()));
                     m_sendingCode = false;
                     Q_EMIT flagsChanged();
                 });
}

} // namespace norvane::panel
