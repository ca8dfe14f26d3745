/*
 * Checks how a coupon code becomes a quote: the repository looks up the plan's price for a period,
 * asks the panel about the code and works out discount and final price in cents. Failures take two
 * routes. A code that is not accepted comes back inside the quote as validationError, with the
 * full price kept, while a failure to find the plan or price is thrown. The last test leaves the
 * panel out and covers reading and writing the coupon records themselves.
 */
#include "commerce_test_support.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString plansRoute = QStringLiteral("GET /api/v1/user/plan/fetch");
const QString couponRoute = QStringLiteral("POST /api/v1/user/coupon/check");

class CouponQuoteTest : public CommerceTest {
protected:
    void SetUp() override {
        // Prices are in cents, so 3000 is 30.00. Plan 2 has a price just under 1999, which plain
        // truncation would turn into 1998.
        f.panel.on(plansRoute, FakePanel::success(Json::array(
                                   {planJson(1, {{"month_price", 3000}, {"year_price", 1999}}),
                                    planJson(2, {{"month_price", 1998.9999999999998}})})));
    }
    CouponQuote quote(const QString& period, const QString& plan = QStringLiteral("1")) {
        return await(repository->quoteCoupon(QStringLiteral("SAVE"), period, plan));
    }
};

} // namespace

TEST_F(CouponQuoteTest, TheCouponsFiguresForThePeriodsPrice) {
    struct Case {
        const char* name;
        Json coupon;
        const char* period;
        qint64 discount;
        qint64 final;
    };
    // A percentage is rounded to the nearest cent: 33 per cent of 1999 is 659.67, so 660 comes off
    // and 1339 is left. A fixed value is capped at the price: 5000 on 3000 takes 3000 and leaves
    // 0, never a negative price.
    const Case cases[] = {
        {"15 per cent of 30.00", {{"type", 2}, {"value", 15}}, "month_price", 450, 2550},
        {"fixed 50.00 on 30.00", {{"type", 1}, {"value", 5000}}, "month_price", 3000, 0},
        {"100 per cent of 19.99", {{"type", 2}, {"value", 100}}, "year_price", 1999, 0},
        {"33 per cent of 19.99 rounds", {{"type", 2}, {"value", 33}}, "year_price", 660, 1339},
        {"fixed 5.00 whatever the period", {{"type", 1}, {"value", 500}}, "year_price", 500, 1499},
        {"type 3 takes nothing", {{"type", 3}, {"value", 500}}, "month_price", 0, 3000},
        {"a negative value takes nothing", {{"type", 1}, {"value", -500}}, "month_price", 0, 3000},
        {"no type takes nothing", {{"value", 500}}, "month_price", 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting a route again replaces its earlier answer, so each case sees its own coupon.
        f.panel.on(couponRoute, FakePanel::success(c.coupon));
        const CouponQuote q = quote(QString::fromLatin1(c.period));
        EXPECT_EQ(q.discount, Money::cny(c.discount));
        EXPECT_EQ(q.finalPrice, Money::cny(c.final));
        // A coupon that takes nothing still counts as accepted: a zero discount alone is not a
        // validation error.
        EXPECT_EQ(q.validationError, std::nullopt);
    }
    // The check carries the plan id as a number and the code as given.
    const auto checks = f.panel.callsTo(QStringLiteral("/api/v1/user/coupon/check"));
    EXPECT_EQ(*checks.last().body, (Json{{"code", "SAVE"}, {"plan_id", 1}}));
    // A price the panel sent as a fraction of a cent counts as the whole cent.
    f.panel.on(couponRoute, FakePanel::success(Json{{"type", 2}, {"value", 100}}));
    EXPECT_EQ(quote(QStringLiteral("month_price"), QStringLiteral("2")).discount, Money::cny(1999));
}

TEST_F(CouponQuoteTest, ACodeThePanelDoesNotAcceptLeavesTheFullPrice) {
    struct Case {
        const char* name;
        HttpAnswer answer;
    };
    // Replies that cannot be read are handled like a refusal. The ids in limit_plan_ids must be
    // text and type must be a number, so one field of the wrong kind rejects the whole coupon. A
    // dropped connection ends the same way.
    const Case cases[] = {
        {"refused", FakePanel::failure(400, QStringLiteral("优惠券无效"))},
        {"no data", FakePanel::success(nullptr)},
        {"plan ids that are numbers",
         FakePanel::success(Json{{"type", 2}, {"value", 10}, {"limit_plan_ids", {1, 2}}})},
        {"a number sent as text", FakePanel::success(Json{{"type", "2"}, {"value", 10}})},
        {"no answer", HttpAnswer::dropped()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.panel.on(couponRoute, c.answer);
        const CouponQuote q = quote(QStringLiteral("month_price"));
        EXPECT_EQ(q.discount, Money::cny(0));
        EXPECT_EQ(q.finalPrice, Money::cny(3000));
        // The assertion stops the test here because the next lines dereference the optional.
        ASSERT_TRUE(q.validationError);
        EXPECT_EQ(q.validationError->code(), QStringLiteral("BE_VALIDATION"));
        EXPECT_EQ(q.validationError->field(), QStringLiteral("couponCode"));
    }
}

// These failures are thrown by quoteCoupon, not stored in validationError, since without a price
// there is no quote to return. A plan id that does not parse as a number is a validation failure;
// a plan or period that the list cannot supply is a malformed one.
TEST_F(CouponQuoteTest, PlanAndPeriodFailuresLeaveTheQuote) {
    struct Case {
        const char* name;
        const char* plan;
        const char* period;
        const char* code;
    };
    const Case cases[] = {
        {"plan id that is no number", "1x", "month_price", "BE_VALIDATION"},
        {"plan no longer listed", "9", "month_price", "BE_MALFORMED"},
        {"period without a price", "1", "quarter_price", "BE_MALFORMED"},
        {"no such period", "1", "weekly", "BE_MALFORMED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = caught<BackendFailure>(errorOf(repository->quoteCoupon(
            QStringLiteral("SAVE"), QString::fromLatin1(c.period), QString::fromLatin1(c.plan))));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), QString::fromLatin1(c.code));
    }
    // No case got as far as the coupon check, which shows that the plan and its price are settled
    // before the code is sent.
    EXPECT_TRUE(f.panel.callsTo(QStringLiteral("/api/v1/user/coupon/check")).isEmpty());
    // A rejected token on the plan list keeps its own code, so callers can tell it from a bad
    // coupon.
    f.panel.on(plansRoute, FakePanel::expiredToken());
    EXPECT_EQ(caught<BackendFailure>(errorOf(repository->quoteCoupon(QStringLiteral("SAVE"),
                                                                     QStringLiteral("month_price"),
                                                                     QStringLiteral("1"))))
                  ->code(),
              QStringLiteral("BE_UNAUTHENTICATED"));
}

TEST(CouponRecords, ReadingRulesAndTheWrittenForm) {
    struct Case {
        Json show;
        bool expected;
    };
    // Of the values tried, the number 1 and the boolean true read as shown. The text "1" does not,
    // and null reads as false without an error.
    const Case cases[] = {{1, true}, {2, false}, {true, true}, {"1", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show.dump());
        EXPECT_EQ(CouponData::fromJson(Json{{"show", c.show}}).show, c.expected);
    }
    const Json sent{{"id", 5.7},
                    {"code", "SAVE"},
                    {"type", 2},
                    {"value", 15},
                    {"limit_plan_ids", {"1"}},
                    {"limitPeriod", {"month_price"}},
                    {"started_at", 1700000000},
                    {"show", 1}};
    const CouponData data = CouponData::fromJson(sent);
    // A fractional id is cut, not rounded: 5.7 becomes 5.
    EXPECT_EQ(data.id, 5);
    const Json written = CouponModel::from(data).toJson();
    EXPECT_EQ(written["started_at"], 1700000000);
    // The flag came in as 1 but is written as a boolean. Reading takes both forms, which the round
    // trip below relies on.
    EXPECT_EQ(written["show"], true);
    EXPECT_EQ(written["limitPeriod"], Json::array({"month_price"}));
    EXPECT_EQ(CouponData::fromJson(written), data);
    EXPECT_TRUE(data.toString().startsWith(u"CouponData(id: 5, name: null, code: SAVE"));
    EXPECT_TRUE(CouponModel::from(data).toString().startsWith(u"CouponModel(id: 5"));
}
