#pragma once

#include "foundation/state/container_scope.h"
#include "panel/account/user_records.h"
#include "panel/subscription/subscription_records.h"

#include <optional>

namespace norvane::panel {

// The signed-in user and their subscription as the account screens show them; none while
// nobody is signed in. Filled by sign-in and the silent refresh, emptied by sign-out and by a
// change of backend.
extern const foundation::ValueProvider<std::optional<DomainUser>> xboardUserInfoProvider;
extern const foundation::ValueProvider<std::optional<DomainSubscription>>
    xboardSubscriptionInfoProvider;

} // namespace norvane::panel
