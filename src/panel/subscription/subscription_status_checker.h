#pragma once

#include "core/profile.h"
#include "foundation/state/container_scope.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace norvane::panel {

enum class SubscriptionStatusType { notLoggedIn, noSubscription, expired, exhausted, valid };

[[nodiscard]] QString toText(SubscriptionStatusType type);

// One classification. The texts are resolved in the language current when they are read.
struct SubscriptionStatusResult {
    SubscriptionStatusType type = SubscriptionStatusType::notLoggedIn;
    std::function<QString()> title;
    std::function<QString()> detail; // empty: no detail
    std::optional<QDateTime> expiryDate;
    bool shouldShowDialog = false;
};

// The kind of the signed-in user's subscription from the current profile's traffic figures:
// the expiry rules before the traffic rule. An expiry less than a day ahead is `expired` with
// the "expires today" texts.
[[nodiscard]] SubscriptionStatusResult
evaluateSubscriptionStatus(const std::optional<core::SubscriptionInfo>& info, bool authenticated,
                           const QDateTime& now);

// The throttled background check: classifies and logs, shows nothing. Never fails.
void checkSubscriptionStatus(foundation::ContainerScope& scope, const QDateTime& now);

// The one status checker of the app: every caller sees the check in progress and the time of
// the last check of every other caller.
class SubscriptionStatusChecker final {
public:
    // Made on first use, kept for the run.
    [[nodiscard]] static SubscriptionStatusChecker& instance();

    [[nodiscard]] bool checkInProgress() const { return m_inProgress; }
    [[nodiscard]] const std::optional<QDateTime>& lastCheck() const { return m_lastCheck; }
    // Marks a check as started at `now`.
    void beginCheck(const QDateTime& now) {
        m_inProgress = true;
        m_lastCheck = now;
    }
    void endCheck() { m_inProgress = false; }

    SubscriptionStatusChecker(const SubscriptionStatusChecker&) = delete;
    SubscriptionStatusChecker& operator=(const SubscriptionStatusChecker&) = delete;

private:
    SubscriptionStatusChecker() = default;

    bool m_inProgress = false;
    std::optional<QDateTime> m_lastCheck;
};

} // namespace norvane::panel
