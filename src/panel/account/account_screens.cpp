#include "panel/account/account_screens.h"

#include "foundation/errors/app_error.h"
#include "panel/net/config_file_loader.h"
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
    };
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

namespace {
template <typename State> State* registered(const QString& page) {
    shell::PageRegistry* registry = shell::PageRegistry::appInstance();
    return registry ? qobject_cast<State*>(registry->state(page)) : nullptr;
}
} // namespace

AccountScreens::Preview& AccountScreens::preview() {
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return *m_preview;
}

LoginPageState* AccountScreens::login() {
    if (auto* state = registered<LoginPageState>(QStringLiteral("LoginPage")))
        return state;
    return &preview().login;
}

AccountPageState* AccountScreens::account() {
    if (auto* state = registered<AccountPageState>(QStringLiteral("AccountPage")))
        return state;
    return &preview().account;
}

} // namespace norvane::panel
