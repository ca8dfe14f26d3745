#include "panel/commerce/coupon_entry.h"

#include "foundation/errors/app_error.h"
#include "l10n/app_texts.h"

namespace norvane::panel {

std::shared_ptr<CouponEntry> CouponEntry::create(Quote quote, std::optional<QString> period) {
    return std::shared_ptr<CouponEntry>(new CouponEntry(std::move(quote), std::move(period)));
}

void CouponEntry::notify() {
    if (changed)
        changed();
}

std::optional<CouponEntry::Applied>
CouponEntry::appliedFor(const std::optional<QString>& period) const {
    if (!m_state.applied || !period || m_state.applied->period != *period)
        return std::nullopt;
    return m_state.applied;
}

QCoro::Task<> CouponEntry::apply(const QString& fieldText) {
    const QString code = fieldText.trimmed();
    if (code.isEmpty()) {
        clear();
        co_return;
    }
    auto verifying = verify(code, true);
    co_await std::move(verifying);
}

void CouponEntry::clear() {
    ++m_serial;
    if (!m_mounted)
        return;
    m_state.valid.reset();
    m_state.error.reset();
    m_state.applied.reset();
    m_state.isVerifying = false;
    notify();
}

QCoro::Task<> CouponEntry::selectPeriod(QString period) {
    auto self = shared_from_this();
    m_state.period = period;
    if (!m_state.applied) {
        notify();
        co_return;
    }
    const QString code = m_state.applied->code;
    m_state.applied.reset();
    notify();
    auto verifying = verify(code, false);
    co_await std::move(verifying);
}

QCoro::Task<> CouponEntry::verify(QString code, bool manual) {
    auto self = shared_from_this();
    const auto texts = l10n::AppTexts::placeholder();
    if (!m_state.period) {
        if (manual) {
            m_state.valid = false;
            m_state.error = texts->xboardPleaseSelectPaymentPeriod();
            notify();
        }
        co_return;
    }
    const int serial = ++m_serial;
    const QString period = *m_state.period;
    m_state.isVerifying = true;
    if (manual) {
        m_state.valid.reset();
        m_state.error.reset();
    }
    notify();
    std::optional<CouponQuote> quote;
    QString failure;
    try {
        auto quoting = m_quote(code, period);
        quote = co_await std::move(quoting);
    } catch (...) {
        failure = foundation::describeError(std::current_exception());
    }
    if (serial != m_serial || !m_mounted)
        co_return;
    if (quote && !quote->validationError) {
        m_state.valid = true;
        m_state.applied = Applied{code, period, quote->discount.amount, quote->finalPrice.amount};
        m_state.error.reset();
    } else {
        m_state.valid = false;
        m_state.error = quote ? texts->xboardInvalidOrExpiredCoupon()
                              : texts->xboardValidationFailed() + QStringLiteral(": ") + failure;
        m_state.applied.reset();
    }
    m_state.isVerifying = false;
    notify();
}

} // namespace norvane::panel
