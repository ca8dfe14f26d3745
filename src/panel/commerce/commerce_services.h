#pragma once

#include "foundation/state/container_scope.h"
#include "panel/net/service_registry.h"

namespace norvane::panel {

// Registers the plan, order and coupon services over the shared panel HTTP service, and the
// plan list, payment and invite controllers, each made at its first read and kept for the run.
void registerCommerceServices(ServiceRegistry& registry, foundation::ContainerScope& scope);

} // namespace norvane::panel
