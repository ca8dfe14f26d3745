#include "panel/account/account_screens.h"

#include "foundation/errors/app_error.h"
#include "l10n/app_texts.h"
#include "panel/net/config_file_loader.h"
#include "panel/net/panel_http_providers.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/page_registry.h"
#include "shell/util/shell_utils.h"

namespace norvane::panel {

namespace {

std::shared_ptr<UserAuthController> lock(const std::weak_ptr<UserAuthController>& account) {
    auto owner = account.lock();
    if (!owner)
        throw foundation::StateError(QStringLiteral("the account controller has gone"));
    return owner;
}

} // namespace

LoginPageState::Actions loginPageActions(std::weak_ptr<UserAuthController> account,
                                         std::function<QCoro::Task<>()> ensureInitialized) {
    return {
        .login = [account](QString email, QString password, bool remember) -> QCoro::Task<bool> {
            const auto owner = lock(account);
            auto signingIn = owner->login(std::move(email), std::move(password), remember);
            co_return co_await std::move(signingIn);
        },
        .loadSaved = [account]() -> QCoro::Task<SavedLogin> {
            const auto owner = lock(account);
            AuthLocalStore& store = owner->localStore();
            SavedLogin saved;
            auto email = store.loadSavedEmail();
            saved.email = co_await std::move(email);
            auto password = store.loadSavedPassword();
            saved.password = co_await std::move(password);
            auto remember = store.loadRememberFlag();
            saved.remember = co_await std::move(remember);
            co_return saved;
        },
        .identity = []() -> QCoro::Task<PanelIdentity> {
            PanelIdentity identity;
            ConfigFileLoader loader;
            try {
                auto title = loader.title();
                identity.title = co_await std::move(title);
                auto site = loader.website();
                identity.site = co_await std::move(site);
            } catch (...) {
            }
            co_return identity;
        },
        .ensureInitialized = std::move(ensureInitialized),
        .demo = builtInDemoAccount(),
    };
}

RegisterPageState::Actions registerPageActions(std::weak_ptr<UserAuthController> account,
                                               std::shared_ptr<ServiceRegistry> registry) {
    return {
        .policy = [registry]() -> QCoro::Task<std::optional<RegistrationPolicy>> {
            auto getting = registry->get<XBoardHttpServiceProvider>()->get();
            PublicConfigRepository repository(co_await std::move(getting));
            auto asking = repository.policy();
            co_return co_await std::move(asking);
        },
        .registerAccount = [account](QString email, QString password, std::optional<QString> invite,
                                     std::optional<QString> code) -> QCoro::Task<bool> {
            const auto owner = lock(account);
            auto registering = owner->registerAccount(std::move(email), std::move(password),
                                                      std::move(invite), std::move(code));
            co_return co_await std::move(registering);
        },
        .sendEmailCode = resetPasswordActions(account).sendEmailCode,
        .saveCredentials = [account](QString email, QString password,
                                     bool remember) -> QCoro::Task<bool> {
            const auto owner = lock(account);
            auto saving = owner->localStore().saveCredentials(std::move(email), std::move(password),
                                                              remember);
            co_return co_await std::move(saving);
        },
    };
}

ResetPasswordState::Actions resetPasswordActions(std::weak_ptr<UserAuthController> account) {
    return {
        .sendEmailCode = [account](QString email) -> QCoro::Task<bool> {
            const auto owner = lock(account);
            auto sending = owner->sendEmailCode(std::move(email));
            co_return co_await std::move(sending);
        },
        .resetWithCode = [account](QString email, QString password,
                                   QString code) -> QCoro::Task<bool> {
            const auto owner = lock(account);
            auto resetting = owner->resetPasswordWithCode(std::move(email), std::move(password),
                                                          std::move(code));
            co_return co_await std::move(resetting);
        },
        .changeWithOld = [account](QString old, QString password) -> QCoro::Task<bool> {
            const auto owner = lock(account);
            auto changing = owner->changePasswordWithOld(std::move(old), std::move(password));
            co_return co_await std::move(changing);
        },
    };
}

QCoro::Task<> showRelogin(foundation::ContainerScope& scope,
                          std::weak_ptr<UserAuthController> account) {
    const auto texts = l10n::AppTexts::placeholder();
    auto asking = shell::Dialogs::instance().tipDialog(texts->xboardTokenExpiredContent(),
                                                       texts->xboardTokenExpiredTitle(),
                                                       texts->xboardRelogin());
    co_await std::move(asking);
    scope.update(app::xboardAuthStateProvider, [](app::PanelSignInState state) {
        if (state.errorCode == app::tokenExpiredCode)
            state.errorCode.reset();
        return state;
    });
    if (const auto owner = account.lock()) {
        auto cleaning = owner->handleTokenExpired();
        co_await std::move(cleaning);
    }
}

AccountPageState::Actions accountPageActions(std::weak_ptr<UserAuthController> account) {
    return {
        .website = []() -> QCoro::Task<QString> {
            ConfigFileLoader loader;
            auto reading = loader.website();
            co_return co_await std::move(reading);
        },
        .openLink = [](QString address) { return shell::openedInExternalBrowser(address); },
        // The cleanup always completes (a failed remote sign-out is only logged); only a
        // failure raised here is the user's failure.
        .logout = [account]() -> QCoro::Task<> {
            const auto owner = lock(account);
            auto signingOut = owner->logout();
            co_await std::move(signingOut);
        },
        .groupLink = QStringLiteral(NORVANE_GROUP_LINK),
    };
}

struct AccountScreens::Preview {
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    bool ready = [this] {
        scope.set(app::initializationStatusProvider, app::InitializationStatus::readyGuest);
        return true;
    }();
    LoginPageState login{
        scope, guard,
        LoginPageState::Actions{
            .login = [](QString, QString, bool) -> QCoro::Task<bool> { co_return false; },
            .loadSaved = []() -> QCoro::Task<SavedLogin> {
                co_return SavedLogin{QStringLiteral("demo@example.com"), std::nullopt, false};
            },
            .identity = {},
            .ensureInitialized = {}}};
    // The form with its code field, as a panel that verifies e-mail addresses asks for it.
    RegisterPageState registration{
        scope, guard,
        RegisterPageState::Actions{
            .policy = []() -> QCoro::Task<std::optional<RegistrationPolicy>> {
                co_return RegistrationPolicy{.emailVerificationRequired = true};
            },
            .registerAccount = [](QString, QString, std::optional<QString>, std::optional<QString>)
                -> QCoro::Task<bool> { co_return false; }}};
    ResetPasswordState resetPassword{
        scope, guard, ResetPasswordState::Mode::email, QStringLiteral("demo@example.com"),
        ResetPasswordState::Actions{
            .sendEmailCode = [](QString) -> QCoro::Task<bool> { co_return false; },
            .resetWithCode = [](QString, QString, QString) -> QCoro::Task<bool> {
                co_return false;
            },
            .changeWithOld = [](QString, QString) -> QCoro::Task<bool> { co_return false; }}};
    bool signedIn = [this] {
        DomainUser user;
        user.email = QStringLiteral("demo@example.com");
        user.commissionBalanceInCents = 1234;
        scope.set(xboardUserInfoProvider, std::optional<DomainUser>(user));
        return true;
    }();
    AccountPageState account{
        scope, guard,
        AccountPageState::Actions{.website = {},
                                  .openLink = {},
                                  .logout = {},
                                  .groupLink = QStringLiteral(NORVANE_GROUP_LINK)}};
};

AccountScreens::AccountScreens(QObject* parent) : QObject(parent) {}

AccountScreens::~AccountScreens() = default;

AccountScreens* AccountScreens::create(QQmlEngine*, QJSEngine*) {
    // The engine owns it; the root's states stay the root's.
    return new AccountScreens(nullptr);
}

AccountScreens::Preview& AccountScreens::preview() {
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return *m_preview;
}

namespace {

template <typename State> State* registered(const char* page) {
    shell::PageRegistry* registry = shell::PageRegistry::appInstance();
    return registry ? qobject_cast<State*>(registry->state(QString::fromLatin1(page))) : nullptr;
}

} // namespace

LoginPageState* AccountScreens::login() {
    auto* state = registered<LoginPageState>("LoginPage");
    return state ? state : &preview().login;
}

RegisterPageState* AccountScreens::registration() {
    auto* state = registered<RegisterPageState>("RegisterPage");
    return state ? state : &preview().registration;
}

ResetPasswordState* AccountScreens::resetPassword() {
    auto* state = registered<ResetPasswordState>("ResetPasswordPage");
    return state ? state : &preview().resetPassword;
}

AccountPageState* AccountScreens::account() {
    auto* state = registered<AccountPageState>("AccountPage");
    return state ? state : &preview().account;
}

} // namespace norvane::panel
