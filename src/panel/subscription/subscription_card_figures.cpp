#include "panel/subscription/subscription_card_figures.h"

#include <algorithm>

namespace norvane::panel {

int daysUntil(const QDateTime& until, const QDateTime& now) {
    const qint64 ms = now.msecsTo(until);
    if (ms <= 0)
        return 0;
    return int((ms + 86'400'000 - 1) / 86'400'000);
}

SubscriptionCardFigures subscriptionCardFigures(const SubscriptionCardSources& in,
                                                const QDateTime& now) {
    SubscriptionCardFigures out;
    const auto& sub = in.subscription;
    const auto& info = in.info;
    if (sub)
        out.usedBytes = sub->uploadedBytes + sub->downloadedBytes;
    else if (info)
        out.usedBytes = info->upload + info->download;

    if (sub && sub->transferLimit > 0)
        out.totalBytes = sub->transferLimit;
    else if (info && info->total > 0)
        out.totalBytes = info->total;
    else if (in.userTransferLimit)
        out.totalBytes = *in.userTransferLimit;

    // The ratio only counts a limit of the same source as the used bytes.
    qint64 used = 0, limit = 0;
    if (sub && sub->transferLimit > 0) {
        used = sub->uploadedBytes + sub->downloadedBytes;
        limit = sub->transferLimit;
    } else if (info && info->total > 0) {
        used = info->upload + info->download;
        limit = info->total;
    }
    if (limit > 0) {
        out.ratio = std::clamp(double(used) / double(limit), 0.0, 1.0);
        // In whole numbers: 29 of 100 is 29 %, where 0.29 * 100 truncates to 28.
        const __int128 hundredths = static_cast<__int128>(used) * 100 / limit;
        out.percent = int(std::clamp<__int128>(hundredths, 0, 100));
    }

    if (sub && sub->expiredAt)
        out.expiry = sub->expiredAt;
    else if (info && info->expire != 0)
        out.expiry = QDateTime::fromSecsSinceEpoch(info->expire).toLocalTime();
    out.daysLeft = out.expiry ? daysUntil(*out.expiry, now) : 0;
    out.resetDays = sub && sub->nextResetAt ? daysUntil(*sub->nextResetAt, now) : -1;
    out.hasPlan = sub && sub->planName && !sub->planName->isEmpty();
    return out;
}

QString subscriptionDateText(const QDateTime& at, bool withTime) {
    const QDateTime local = at.toLocalTime();
    return local.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm")
                                   : QStringLiteral("yyyy-MM-dd"));
}

} // namespace norvane::panel
