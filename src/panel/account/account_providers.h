#pragma once

#include "foundation/state/container_scope.h"
#include "panel/account/user_records.h"
#include "panel/subscription/subscription_providers.h"

#include <optional>

namespace norvane::panel {

// The signed-in user as the screens show them; none while nobody is signed in. Filled by
// sign-in and the silent refresh, emptied by sign-out and by a change of backend.
extern const foundation::ValueProvider<std::optional<DomainUser>> xboardUserInfoProvider;
// The same container under the name the subscription and payment code use.
inline const foundation::ValueProvider<std::optional<DomainUser>>& domainUserProvider =
    xboardUserInfoProvider;
// The signed-in user's subscription: one container, held by the subscription library.
inline const foundation::ValueProvider<std::optional<DomainSubscription>>&
    xboardSubscriptionInfoProvider = domainSubscriptionProvider;

} // namespace norvane::panel
