#pragma once

#include "foundation/state/container_scope.h"
#include "panel/account/subscription_card_state.h"
#include "panel/subscription/profile_import_service.h"

#include <QPointer>
#include <memory>

namespace norvane::shell {
class AppShell;
}

namespace norvane::panel {
class ServiceRegistry;
class UserAuthController;
class XBoardConfig;
} // namespace norvane::panel

namespace norvane::app {

// The encrypted road of the subscription loader over the panel configuration: its
// subscription sources, decrypt_key and prefer_encrypt, the subscription User-Agent and the
// sources' race.
[[nodiscard]] panel::EncryptedRoad
encryptedSubscriptionRoad(std::shared_ptr<panel::XBoardConfig> config);

// The subscription cards' state over the account (metadata refresh), the plan list the panel
// start-up registered, and the router.
[[nodiscard]] std::unique_ptr<panel::SubscriptionCardState> subscriptionCardState(
    foundation::ContainerScope& scope, std::weak_ptr<panel::UserAuthController> account,
    std::shared_ptr<panel::ServiceRegistry> registry, QPointer<shell::AppShell> shell);

} // namespace norvane::app
