/*
 * Classifies the signed-in user's subscription and runs that classification as a throttled
 * background check. The check asks the process-wide checker whether it may run, marks itself
 * started, reads the sign-in state and the current profile from the scope, and passes the
 * profile's figures to the classifier. The classifier depends only on its arguments for the type,
 * and the check only logs the outcome.
 */
#include "panel/subscription/subscription_status_checker.h"

namespace norvane::panel {

SubscriptionStatusChecker& SubscriptionStatusChecker::instance() {
    static SubscriptionStatusChecker checker;
    return checker;
}

} // namespace norvane::panel

#include "app/state/panel_states.h"
#include "core/profile_providers.h"
#include "foundation/log/tagged_logger.h"
#include "l10n/app_texts.h"

namespace norvane::panel {

namespace {
using Texts = l10n::AppTexts;

// The language in use; English until one has loaded.
std::shared_ptr<Texts> texts() {
    auto current = Texts::current();
    return current ? current : Texts::in(QStringLiteral("en"));
}

// Captures the getter rather than a finished string, so a title made before a language change
// reads in the new language afterwards.
std::function<QString()> text(QString (Texts::*getter)() const) {
    return [getter] { return ((*texts()).*getter)(); };
}
} // namespace

QString toText(SubscriptionStatusType type) {
    // Indexed by the enumerator's value, so the names must keep the order of the enum: valid is 4
    // and picks the fifth.
    static const char* const names[] = {"notLoggedIn", "noSubscription", "expired", "exhausted",
                                        "valid"};
    return QStringLiteral("SubscriptionStatusType.") +
           QString::fromLatin1(names[static_cast<int>(type)]);
}

SubscriptionStatusResult
evaluateSubscriptionStatus(const std::optional<core::SubscriptionInfo>& info, bool authenticated,
                           const QDateTime& now) {
    using T = SubscriptionStatusType;
    // Tested before the figures, so a signed-out user whose profile still has them gets
    // notLoggedIn, without a dialog.
    if (!authenticated)
        return {T::notLoggedIn, text(&Texts::subscriptionNotLoggedIn),
                text(&Texts::subscriptionNotLoggedInDetail), std::nullopt, false};
    if (!info)
        return {T::noSubscription, text(&Texts::subscriptionNoSubscription),
                text(&Texts::subscriptionNoSubscriptionDetail), std::nullopt, true};
    std::optional<QDateTime> expiry;
    qint64 days = 0;
    // With an expire of 0 the day rules are skipped and only the traffic rule can still change the
    // outcome.
    if (info->expire != 0) {
        expiry = QDateTime::fromMSecsSinceEpoch(info->expire * 1000);
        // 47 hours ahead gives 1 and 23 hours gives 0. An expiry one hour ago gives 0 as well,
        // which is why the next test also compares the instants themselves.
        days = now.msecsTo(*expiry) / 86'400'000; // truncated toward zero
        if (now > *expiry || days < 0) {
            const QString date = expiry->toString(QStringLiteral("yyyy-MM-dd"));
            return {T::expired, text(&Texts::subscriptionExpired),
                    [date] { return texts()->subscriptionExpiredDetail(date); }, expiry, true};
        }
        // Less than a day ahead: still `expired`, with the texts of expiring today.
        if (days == 0)
            return {T::expired, text(&Texts::subscriptionExpiresToday),
                    text(&Texts::subscriptionExpiresTodayDetail), expiry, true};
        // Between 1 and 3 days remain here. Returning now puts the nearing expiry ahead of the
        // traffic rule, so an allowance that is 99% used still reports valid.
        if (days <= 3)
            return {T::valid, text(&Texts::subscriptionExpiringInDays),
                    [days] { return texts()->subscriptionExpiringInDaysDetail(int(days)); }, expiry,
                    false};
    }
    // The first test also keeps a total of 0 out of the division. The threshold is inclusive: 60
    // up and 35 down of 100 is 0.95 and counts as exhausted.
    if (info->total > 0 &&
        static_cast<double>(info->upload + info->download) / static_cast<double>(info->total) >=
            0.95)
        return {T::exhausted, text(&Texts::subscriptionTrafficExhausted),
                text(&Texts::subscriptionTrafficExhaustedDetail), std::nullopt, true};
    if (!expiry)
        return {T::valid, text(&Texts::subscriptionValid), {}, std::nullopt, false};
    // At least 4 days remain at this point.
    return {T::valid, text(&Texts::subscriptionValid),
            [days] { return texts()->subscriptionValidDetail(int(days)); }, expiry, false};
}

void checkSubscriptionStatus(foundation::ContainerScope& scope, const QDateTime& now) {
    static const foundation::TaggedLogger log(QStringLiteral("subscription_status_checker"));
    auto& checker = SubscriptionStatusChecker::instance();
    if (checker.checkInProgress()) {
        log.info(QStringLiteral("[订阅状态检查] 检查正在进行中，跳过重复请求"));
        return;
    }
    // Counted in whole seconds: at 29 the call is skipped, at 30 it runs.
    if (checker.lastCheck() && checker.lastCheck()->secsTo(now) <= 29) {
        log.info(QStringLiteral("[订阅状态检查] 距离上次检查不到30秒，跳过重复请求"));
        return;
    }
    // The time is recorded before the outcome is known, so a check that fails or finds nobody
    // signed in uses up the 30 seconds too.
    checker.beginCheck(now);
    try {
        log.info(QStringLiteral("[订阅状态检查] 开始检查订阅状态..."));
        if (!scope.read(app::xboardAuthStateProvider).authenticated) {
            log.info(QStringLiteral("[订阅状态检查] 用户未登录，跳过检查"));
            // This return bypasses the endCheck at the bottom; without its own call, later checks
            // would be skipped as still running.
            checker.endCheck();
            return;
        }
        log.info(QStringLiteral("[订阅状态检查] 用户已登录，使用现有订阅状态进行检查"));
        const auto current = scope.read(core::currentProfileProvider);
        const auto result = evaluateSubscriptionStatus(
            current ? current->subscriptionInfo : std::nullopt, true, now);
        log.info(QStringLiteral("[订阅状态检查] 检查结果: ") + toText(result.type));
        log.info(QStringLiteral("[订阅状态检查] 是否需要弹窗: ") +
                 (result.shouldShowDialog ? QStringLiteral("true") : QStringLiteral("false")));
        log.info(
            QStringLiteral("[订阅状态检查] 订阅状态正常，无需额外操作（配置已在Token验证后导入）"));
    } catch (...) {
        log.error(QStringLiteral("[订阅状态检查] 检查时出错"), std::current_exception());
    }
    // Reached after success and after a caught error alike, so a failed check does not block the
    // next.
    checker.endCheck();
}

} // namespace norvane::panel
