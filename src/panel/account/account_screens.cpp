#include "panel/account/account_screens.h"

#include "foundation/errors/app_error.h"
#include "panel/net/config_file_loader.h"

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

} // namespace norvane::panel
