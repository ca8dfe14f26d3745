#pragma once

#include "foundation/state/container_scope.h"
#include "panel/subscription/subscription_records.h"

#include <optional>

namespace norvane::panel {

// The screens' and the payment code's view of the signed-in user's subscription: written by the
// sign-in, the background token check and the payment refresh, cleared at sign-out. Absent at
// start.
extern const foundation::ValueProvider<std::optional<DomainSubscription>>
    domainSubscriptionProvider;

} // namespace norvane::panel
