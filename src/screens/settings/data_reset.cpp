/*
 * Clears the stored preferences and puts the running app's settings back to their defaults. The
 * steps are awaited one after another, and their order matters: the profile ids are read before
 * the held configuration is replaced, and the containers are refilled after it.
 */
#include "screens/settings/data_reset.h"

#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "foundation/log/app_logger.h"
#include "foundation/prefs/key_value_store.h"

namespace norvane::screens::settings {

namespace {

// The container's value as the held configuration gives it.
template <typename T>
void refill(foundation::ContainerScope& scope, const foundation::ValueProvider<T>& provider) {
    // Sets a freshly built value over the current one, so the global configuration must be
    // replaced before this is called, or the old settings would come back.
    scope.set(provider, provider.build(scope));
}

} // namespace

QCoro::Task<> clearSharedStore() {
    auto opening = foundation::KeyValueStore::shared();
    const auto store = co_await opening;
    if (store) {
        auto clearing = store->clear();
        co_await clearing;
    }
}

QCoro::Task<> resetToDefaultConfiguration(foundation::ContainerScope& scope,
                                          DataResetOperations operations) {
    if (operations.clearStore) {
        auto clearing = operations.clearStore();
        co_await clearing;
    }
    foundation::AppLogger::log(QStringLiteral("clear preferences"));

    // Copied now because setConfig drops the profile list. Without a held configuration the list
    // stays empty and deleteProfiles is not called.
    QList<QString> profileIds;
    if (app::globalState().hasConfig())
        for (const core::Profile& profile : app::globalState().config().profiles)
            profileIds.append(profile.id);
    // No co_await stands between here and the last refill, so no other task on this thread sees
    // the containers half reset.
    app::globalState().setConfig(core::Config{});
    refill(scope, app::appSettingProvider);
    refill(scope, app::windowSettingProvider);
    refill(scope, app::vpnSettingProvider);
    refill(scope, app::networkSettingProvider);
    refill(scope, app::themeSettingProvider);
    refill(scope, app::overrideDnsProvider);
    refill(scope, app::hotKeyActionsProvider);
    refill(scope, app::proxiesStyleSettingProvider);
    refill(scope, app::scriptStateProvider);
    refill(scope, app::patchTolvekConfigProvider);
    refill(scope, app::profilesProvider);
    refill(scope, app::currentProfileIdProvider);

    if (operations.deleteProfiles && !profileIds.isEmpty()) {
        auto deleting = operations.deleteProfiles(profileIds);
        co_await deleting;
    }
    if (operations.signOut) {
        auto signingOut = operations.signOut();
        co_await signingOut;
    }
}

} // namespace norvane::screens::settings
