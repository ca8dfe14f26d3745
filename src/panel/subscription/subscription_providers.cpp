/*
 * Defines the subscription state holder, which yields an empty optional until some writer sets a
 * value.
 */
#include "panel/subscription/subscription_providers.h"

namespace norvane::panel {

const foundation::ValueProvider<std::optional<DomainSubscription>> domainSubscriptionProvider{
    QStringLiteral("domainSubscriptionProvider"),
    [](foundation::ContainerScope&) { return std::optional<DomainSubscription>(); },
    {},
    true};

} // namespace norvane::panel
