#include "panel/commerce/coupon_entry.h"

#include "commerce_test_support.h"

#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

const QString couponRoute = QStringLiteral("POST /api/v1/user/coupon/check");

// The coupon section over the real quote: a 30.00 monthly and a 300.00 yearly period.
class CouponEntryTest : public CommerceTest {
protected:
    void SetUp() override {
        f.panel.on(QStringLiteral("GET /api/v1/user/plan/fetch"),
                   FakePanel::success(
                       Json::array({planJson(1, {{"month_price", 3000}, {"year_price", 30000}})})));
        f.panel.on(couponRoute, FakePanel::success(Json{{"type", 2}, {"value", 15}}));
        entry = CouponEntry::create(
            [this](QString code, QString period) {
                return repository->quoteCoupon(std::move(code), std::move(period),
                                               QStringLiteral("1"));
            },
            QStringLiteral("month_price"));
    }
    qsizetype checks() {
        return f.panel.callsTo(QStringLiteral("/api/v1/user/coupon/check")).size();
    }
    const CouponEntry::State& state() { return entry->state(); }

    std::shared_ptr<CouponEntry> entry;
};

} // namespace

TEST_F(CouponEntryTest, TheReductionBelongsToThePeriodItWasQuotedFor) {
    await(entry->apply(QStringLiteral("  SAVE15 ")));
    const CouponEntry::Applied monthly{QStringLiteral("SAVE15"), QStringLiteral("month_price"), 450,
                                       2550};
    EXPECT_EQ(state().applied, monthly);
    EXPECT_EQ(state().valid, true);
    EXPECT_EQ(entry->appliedFor(QStringLiteral("month_price")), monthly);

    // While the yearly re-check is on its way no reduction is offered for either period.
    TaskProbe<void> recheck(entry->selectPeriod(QStringLiteral("year_price")));
    EXPECT_EQ(state().applied, std::nullopt);
    EXPECT_EQ(entry->appliedFor(QStringLiteral("year_price")), std::nullopt);
    EXPECT_EQ(entry->appliedFor(QStringLiteral("month_price")), std::nullopt);
    EXPECT_TRUE(state().valid.value_or(false)); // the old result stays visible meanwhile
    ASSERT_TRUE(waitUntil([&] { return recheck.done(); }));
    EXPECT_EQ(entry->appliedFor(QStringLiteral("year_price")),
              (CouponEntry::Applied{QStringLiteral("SAVE15"), QStringLiteral("year_price"), 4500,
                                    25500}));

    // A re-check that fails leaves no reduction from the other period behind.
    const struct {
        const char* name;
        HttpAnswer answer;
        const char* error;
    } failures[] = {
        {"rejected", FakePanel::failure(400, QStringLiteral("优惠券已过期")),
         "Invalid or expired coupon code"},
        {"plan list gone", HttpAnswer::withStatus(500), "Validation failed: BE_NETWORK"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        await(entry->apply(QStringLiteral("SAVE15")));
        ASSERT_TRUE(entry->appliedFor(QStringLiteral("year_price")));
        if (QByteArray(c.name) == "rejected")
            f.panel.on(couponRoute, c.answer);
        else
            f.panel.on(QStringLiteral("GET /api/v1/user/plan/fetch"), c.answer);
        await(entry->selectPeriod(QStringLiteral("month_price")));
        EXPECT_EQ(state().applied, std::nullopt);
        EXPECT_EQ(state().valid, false);
        EXPECT_EQ(state().error, QString::fromUtf8(c.error));
        EXPECT_FALSE(state().isVerifying);
        // back to the yearly period for the next case
        f.panel.on(couponRoute, FakePanel::success(Json{{"type", 2}, {"value", 15}}));
        f.panel.on(QStringLiteral("GET /api/v1/user/plan/fetch"),
                   FakePanel::success(
                       Json::array({planJson(1, {{"month_price", 3000}, {"year_price", 30000}})})));
        await(entry->selectPeriod(QStringLiteral("year_price")));
    }
}

TEST_F(CouponEntryTest, OnlyTheLatestAnswerCounts) {
    // Editing the code while a verification is on its way voids its answer at once.
    TaskProbe<void> first(entry->apply(QStringLiteral("SAVE15")));
    EXPECT_TRUE(state().isVerifying);
    entry->clear();
    EXPECT_FALSE(state().isVerifying);
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    EXPECT_EQ(state(), (CouponEntry::State{false, std::nullopt, std::nullopt, std::nullopt,
                                           QStringLiteral("month_price")}));

    // Accepted, then one letter edited: the reduction is gone before any new check.
    await(entry->apply(QStringLiteral("SAVE15")));
    ASSERT_TRUE(state().applied);
    entry->clear();
    EXPECT_EQ(state().applied, std::nullopt);
    EXPECT_EQ(state().valid, std::nullopt);

    // Two checks in flight: the earlier answer is dropped even when it comes last.
    f.panel.on(couponRoute, FakePanel::failure(400, QStringLiteral("无效")));
    TaskProbe<void> stale(entry->apply(QStringLiteral("OLD")));
    f.panel.on(couponRoute, FakePanel::success(Json{{"type", 1}, {"value", 500}}));
    TaskProbe<void> latest(entry->apply(QStringLiteral("NEW")));
    ASSERT_TRUE(waitUntil([&] { return stale.done() && latest.done(); }));
    EXPECT_EQ(
        entry->appliedFor(QStringLiteral("month_price")),
        (CouponEntry::Applied{QStringLiteral("NEW"), QStringLiteral("month_price"), 500, 2500}));

    // Blanks only, or no period: nothing is asked of the panel.
    const qsizetype before = checks();
    await(entry->apply(QStringLiteral("   ")));
    EXPECT_EQ(state().valid, std::nullopt);
    auto none = CouponEntry::create({}, std::nullopt);
    await(none->apply(QStringLiteral("SAVE15")));
    EXPECT_EQ(none->state().error, QStringLiteral("Please select payment period"));
    EXPECT_EQ(checks(), before);

    // The page closed while a check was on its way: its answer changes nothing.
    TaskProbe<void> late(entry->apply(QStringLiteral("SAVE15")));
    entry->unmount();
    ASSERT_TRUE(waitUntil([&] { return late.done(); }));
    EXPECT_EQ(state().applied, std::nullopt);
}
