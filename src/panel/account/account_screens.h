#pragma once

#include "foundation/state/container_scope.h"
#include "panel/account/account_page_state.h"
#include "panel/account/login_page_state.h"
#include "panel/account/register_page_state.h"
#include "panel/account/reset_password_state.h"
#include "panel/account/user_auth_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

// The sign-in screen's actions over the account and the panel configuration's `app` section;
// `ensureInitialized` runs the panel initialisation when it has not run.
[[nodiscard]] LoginPageState::Actions
loginPageActions(std::weak_ptr<UserAuthController> account,
                 std::function<QCoro::Task<>()> ensureInitialized);

// The registration form's actions: the guest configuration's policy through the panel services,
// registration, e-mail codes and the saved sign-in data through the account.
[[nodiscard]] RegisterPageState::Actions
registerPageActions(std::weak_ptr<UserAuthController> account,
                    std::shared_ptr<ServiceRegistry> registry);
// The password reset and change form's actions over the account.
[[nodiscard]] ResetPasswordState::Actions
resetPasswordActions(std::weak_ptr<UserAuthController> account);

// The relogin dialog after the panel rejected the token; either way the rejected sign-in is
// over: the marker goes first, so no second dialog opens, then the account's clean-up signs out
// and the router leads to the sign-in screen.
[[nodiscard]] QCoro::Task<> showRelogin(foundation::ContainerScope& scope,
                                        std::weak_ptr<UserAuthController> account);
// The account page's actions: the panel's site, the platform's link opener and the account's
// sign-out; the group link is the build's.
[[nodiscard]] AccountPageState::Actions
accountPageActions(std::weak_ptr<UserAuthController> account);

// Where QML finds the account screens' states: those the app's root registered in the page
// registry, else previews over a ready panel of their own (shots).
class AccountScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(AccountScreens)
    Q_PROPERTY(norvane::panel::LoginPageState* login READ login CONSTANT)
    // Registered as "RegisterPage" and "ResetPasswordPage"; the change of password is the
    // latter opened in old-password mode.
    Q_PROPERTY(norvane::panel::RegisterPageState* registration READ registration CONSTANT)
    Q_PROPERTY(norvane::panel::ResetPasswordState* resetPassword READ resetPassword CONSTANT)
    Q_PROPERTY(norvane::panel::AccountPageState* account READ account CONSTANT)

public:
    explicit AccountScreens(QObject* parent = nullptr);
    ~AccountScreens() override;

    static AccountScreens* create(QQmlEngine* engine, QJSEngine* js);
    [[nodiscard]] LoginPageState* login();
    [[nodiscard]] RegisterPageState* registration();
    [[nodiscard]] ResetPasswordState* resetPassword();
    [[nodiscard]] AccountPageState* account();

private:
    struct Preview;
    Preview& preview();
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::panel
