#pragma once

#include "core/profile.h"
#include "panel/subscription/subscription_records.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace norvane::panel {

// What both subscription cards read: the panel subscription, the signed-in user's traffic
// limit (absent without a user) and the current profile's traffic record.
struct SubscriptionCardSources {
    std::optional<DomainSubscription> subscription;
    std::optional<qint64> userTransferLimit;
    std::optional<core::SubscriptionInfo> info;

    [[nodiscard]] bool empty() const { return !subscription && !userTransferLimit && !info; }
};

// How full the traffic bar reads.
enum class UsageTone { primary, warning, danger };

// The figures both cards show, computed the same way for both.
struct SubscriptionCardFigures {
    qint64 usedBytes = 0;
    qint64 totalBytes = 0;
    double ratio = 0; // 0..1
    int percent = 0;  // truncated
    std::optional<QDateTime> expiry;
    int daysLeft = 0;
    // -1 without a subscription or a reset date.
    int resetDays = -1;
    // A subscription with a non-empty plan name.
    bool hasPlan = false;

    [[nodiscard]] UsageTone tone() const {
        return ratio >= 0.9   ? UsageTone::danger
               : ratio >= 0.7 ? UsageTone::warning
                              : UsageTone::primary;
    }
    bool operator==(const SubscriptionCardFigures&) const = default;
};

[[nodiscard]] SubscriptionCardFigures subscriptionCardFigures(const SubscriptionCardSources& in,
                                                              const QDateTime& now);

// Whole days from now to `until`, rounded up, never below 0.
[[nodiscard]] int daysUntil(const QDateTime& until, const QDateTime& now);

// "2026-01-31", with " 14:05" when `withTime` (the alert card's expiry row).
[[nodiscard]] QString subscriptionDateText(const QDateTime& at, bool withTime);

} // namespace norvane::panel
