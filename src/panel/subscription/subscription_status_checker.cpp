#include "panel/subscription/subscription_status_checker.h"

namespace norvane::panel {

SubscriptionStatusChecker& SubscriptionStatusChecker::instance() {
    static SubscriptionStatusChecker checker;
    return checker;
}

} // namespace norvane::panel
