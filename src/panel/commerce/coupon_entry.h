#pragma once

#include "panel/commerce/coupon_records.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The coupon section of the purchase page: the typed code, its verification for the chosen
// period and the reduction that the purchase uses. A reduction belongs to the period it was
// quoted for: choosing another period removes it until the re-check for the new period is
// accepted, so an order never carries a code or price quoted for another period.
class CouponEntry final : public std::enable_shared_from_this<CouponEntry> {
public:
    using Quote = std::function<QCoro::Task<CouponQuote>(QString code, QString period)>;

    struct Applied {
        QString code;
        QString period;
        qint64 discount = 0;   // cents
        qint64 finalPrice = 0; // cents
        bool operator==(const Applied&) const = default;
    };
    struct State {
        bool isVerifying = false;
        std::optional<bool> valid; // none: not verified
        std::optional<QString> error;
        std::optional<Applied> applied;
        std::optional<QString> period;
        bool operator==(const State&) const = default;
    };

    [[nodiscard]] static std::shared_ptr<CouponEntry> create(Quote quote,
                                                             std::optional<QString> period);

    // The verify button: the field's text without blanks at both ends; empty clears.
    [[nodiscard]] QCoro::Task<> apply(const QString& fieldText);
    // Every edit of the code: answers still on their way are void.
    void clear();
    // The re-check of an applied code for the new period; the reduction is gone meanwhile.
    [[nodiscard]] QCoro::Task<> selectPeriod(QString period);
    [[nodiscard]] QCoro::Task<> verify(QString code, bool manual);
    // The page is gone: answers change nothing.
    void unmount() { m_mounted = false; }

    [[nodiscard]] const State& state() const { return m_state; }
    // The applied coupon for the period, none when there is none for it.
    [[nodiscard]] std::optional<Applied> appliedFor(const std::optional<QString>& period) const;
    [[nodiscard]] int serial() const { return m_serial; }
    std::function<void()> changed;

private:
    CouponEntry(Quote quote, std::optional<QString> period)
        : m_quote(std::move(quote)), m_state{false, std::nullopt, std::nullopt, std::nullopt,
                                             std::move(period)} {}
    void notify();

    Quote m_quote;
    State m_state;
    int m_serial = 0;
    bool m_mounted = true;
};

} // namespace norvane::panel
