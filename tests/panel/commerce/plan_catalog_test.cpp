/*
 * Checks the plan catalogue from the panel's JSON to the list on the screens. A record passes
 * through Plan, PlanModel and CatalogPlan to DomainPlan; the first tests follow prices, flags,
 * quota, capacity and sorting along that chain without a panel. The later tests run the controller
 * over a scripted panel, where signing in loads the list, signing out clears it and a failure
 * keeps it. Staleness is measured on a clock that the tests advance by hand.
 */
#include "panel/commerce/plan_list_controller.h"

#include "commerce_test_support.h"

#include "support/log_capture.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>
#include <limits>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString plansRoute = QStringLiteral("GET /api/v1/user/plan/fetch");
const QString plansPath = QStringLiteral("/api/v1/user/plan/fetch");

// Takes a record through all four conversions, so a value lost in one of them shows up in the
// result.
DomainPlan domainOf(const Json& json) {
    return DomainPlan::from(CatalogPlan::from(PlanModel::from(Plan::fromJson(json))));
}

} // namespace

TEST(PlanRecords, PricesAreCentsAndOnlyPositiveOnesAreOffered) {
    struct Case {
        const char* name;
        Json sent;
        // The first value is what the record reads, the second what the domain plan offers; they
        // differ for zero and negative prices.
        std::optional<qint64> planCents;
        std::optional<qint64> offered;
    };
    // Fractions round to the nearest cent, with the half going up: 1999.5 gives 2000.
    // 1998.9999999999998 gives 1999, where cutting off the fraction would give 1998. Text that
    // holds a number is read, but a flag is not taken as 1.
    const Case cases[] = {
        {"number", 1990, 1990, 1990},
        {"numeric text", "1990", 1990, 1990},
        {"fraction of a cent", 1998.9999999999998, 1999, 1999},
        {"half a cent", 1999.5, 2000, 2000},
        {"zero", 0, 0, std::nullopt},
        {"negative", -100, -100, std::nullopt},
        {"text that is no number", "free", std::nullopt, std::nullopt},
        {"a flag", true, std::nullopt, std::nullopt},
        {"null", nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = Plan::fromJson(planJson(1, {{"month_price", c.sent}}));
        EXPECT_EQ(plan.monthPrice, c.planCents);
        const DomainPlan domain = domainOf(planJson(1, {{"month_price", c.sent}}));
        EXPECT_EQ(domain.monthlyPrice,
                  c.offered ? std::optional(Money::cny(*c.offered)) : std::nullopt);
        // The writer gives the cents back as whole numbers.
        EXPECT_EQ(plan.toJson()["month_price"], c.planCents ? Json(*c.planCents) : Json(nullptr));
    }
}

TEST(PlanRecords, EachPeriodTakesItsOwnPriceKey) {
    // Each key has a different amount, so two keys swapped anywhere in the conversion give a wrong
    // price below.
    const Json json = planJson(3, {{"onetime_price", 100},
                                   {"month_price", 200},
                                   {"quarter_price", 300},
                                   {"half_year_price", 400},
                                   {"year_price", 500},
                                   {"two_year_price", 600},
                                   {"three_year_price", 700},
                                   {"reset_price", 800}});
    const CatalogPlan catalog = CatalogPlan::from(PlanModel::from(Plan::fromJson(json)));
    // Stops the test here if the list is short, because first() and last() need an element.
    ASSERT_EQ(catalog.prices.size(), 8);
    // Table order: month first, the traffic reset last, kept as an option.
    EXPECT_EQ(catalog.prices.first().period, BillingPeriod::month);
    EXPECT_EQ(catalog.prices.last().priceField, QStringLiteral("reset_price"));
    const DomainPlan plan = DomainPlan::from(catalog);
    // Goes by the shared table of periods, so a period added there is tested without a new line
    // here, provided the JSON above gives it a price. The key also has to lead back to its period.
    for (const BillingPeriodEntry& entry : billingPeriodPriceFields) {
        SCOPED_TRACE(entry.priceField);
        EXPECT_EQ(plan.priceFor(entry.period)->amount, json[entry.priceField].get<qint64>());
        EXPECT_EQ(billingPeriodFromPriceField(QString::fromLatin1(entry.priceField)), entry.period);
    }
    // Keys are matched with their case, so a capital letter makes the key unknown.
    EXPECT_EQ(billingPeriodFromPriceField(QStringLiteral("Month_price")), std::nullopt);
    EXPECT_EQ(billingPeriodFromPriceField(std::nullopt), std::nullopt);
}

TEST(PlanRecords, FlagsAndQuotaFollowThePanelsRules) {
    struct Case {
        const char* name;
        Json fields;
        bool visible;
        bool sell;
    };
    // Show counts as set only for the number 1 or the flag true; the text "1" and the number 2
    // leave the plan hidden. Sell works the other way round: null still means on sale and 0 turns
    // it off. The two are independent, so a plan can be visible and not for sale.
    const Case cases[] = {
        {"show 1", {{"show", 1}}, true, true},
        {"show true", {{"show", true}}, true, true},
        {"show 0", {{"show", 0}}, false, true},
        {"show as the text 1", {{"show", "1"}}, false, true},
        {"show 2", {{"show", 2}}, false, true},
        {"sell 0, shown", {{"show", 1}, {"sell", 0}}, true, false},
        {"sell null", {{"sell", nullptr}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = Plan::fromJson(planJson(1, c.fields));
        EXPECT_EQ(CatalogPlan::from(PlanModel::from(plan)).isVisible, c.visible);
        EXPECT_EQ(plan.sell, c.sell);
    }
    // planJson fills in show itself, so the key is removed to test a panel that doesn't send it.
    // Such a plan counts as hidden.
    Json absent = planJson(1);
    absent.erase("show");
    EXPECT_FALSE(Plan::fromJson(absent).show);

    // The panel sends gigabytes and the plan holds bytes: 1 becomes 1073741824 and 0.5 half of
    // that, so the fraction has to survive until after the multiplication.
    EXPECT_EQ(domainOf(planJson(1, {{"transfer_enable", 1}})).transferQuota, 1073741824);
    EXPECT_EQ(domainOf(planJson(1, {{"transfer_enable", 0.5}})).transferQuota, 536870912);
    // Found by fuzzing: an allowance no byte count holds overflowed the conversion; it is held at
    // the end of the range, as the user's allowance is.
    EXPECT_EQ(domainOf(planJson(1, {{"transfer_enable", 9.5e121}})).transferQuota,
              std::numeric_limits<qint64>::max());
}

TEST(PlanRecords, ACapacityLimitIsKeptAsSent) {
    // A panel that has sold a plan out writes a text where the count stood.
    for (const Json& capacity : {Json("Sold out"), Json(20), Json::array({1, 2})}) {
        SCOPED_TRACE(capacity.dump());
        const Plan plan = Plan::fromJson(planJson(4, {{"capacity_limit", capacity}}));
        EXPECT_EQ(plan.capacityLimit, capacity);
        // Writing the plan and reading it again must give an equal plan, whatever kind of value
        // the limit is.
        EXPECT_EQ(Plan::fromJson(plan.toJson()), plan);
        EXPECT_EQ(domainOf(planJson(4, {{"capacity_limit", capacity}})).id, 4);
    }
    const Plan soldOut = Plan::fromJson(planJson(4, {{"capacity_limit", "Sold out"}}));
    // A text limit must not be folded into the number 0, or these two models would compare equal
    // and a change between them would go unnoticed.
    EXPECT_NE(PlanModel::from(soldOut),
              PlanModel::from(Plan::fromJson(planJson(4, {{"capacity_limit", 0}}))));
    EXPECT_TRUE(soldOut.toString().startsWith(u"Plan(id: 4, groupId: 1"));
    EXPECT_TRUE(PlanModel::from(soldOut).toString().startsWith(u"PlanModel(id: 4"));
}

TEST(PlanRecords, VisiblePlansSortBySortWithTheUnsortedLast) {
    struct Case {
        const char* name;
        QList<Json> plans;
        QList<qint64> ids;
    };
    // In the first row sort 1 comes before sort 3, and the plan without a sort goes last: 3, 1, 2.
    // In the last row plans 5 and 4 share a sort and keep the order in which they were sent, so
    // the sort has to be stable.
    const Case cases[] = {
        {"3, none, 1",
         {planJson(1, {{"sort", 3}}), planJson(2), planJson(3, {{"sort", 1}})},
         {3, 1, 2}},
        {"hidden plans left out",
         {planJson(1, {{"sort", 1}, {"show", 0}}), planJson(2, {{"sort", 2}})},
         {2}},
        {"equal sorts keep the panel's order",
         {planJson(5, {{"sort", 1}}), planJson(4, {{"sort", 1}}), planJson(6)},
         {5, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CatalogPlan> catalogue;
        // Stops at CatalogPlan, which still knows hidden plans; visiblePlans filters, sorts and
        // makes the domain plans.
        for (const Json& json : c.plans)
            catalogue.append(CatalogPlan::from(PlanModel::from(Plan::fromJson(json))));
        QList<qint64> ids;
        for (const DomainPlan& plan : visiblePlans(catalogue))
            ids.append(plan.id);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(PlanRecords, OnlyADomainPlanIsAPlanRecord) {
    // The type inside the variant decides. A map with an id looks similar but is refused, and so
    // is an empty variant.
    EXPECT_TRUE(isPlanRecord(QVariant::fromValue(domainOf(planJson(7)))));
    EXPECT_FALSE(isPlanRecord(QVariantMap{{QStringLiteral("id"), 7}}));
    EXPECT_FALSE(isPlanRecord(QVariant()));
    EXPECT_FALSE(isPlanRecord(QStringLiteral("plan 7")));
}

namespace {

// The controller is built after the base, whose scope, plans and clock it uses, and before a test
// signs in. The sign-in is therefore a change that it has to react to.
class PlanCatalogTest : public CommerceTest {
protected:
    std::shared_ptr<PlanListController> controller = PlanListController::create(
        {scope, sourceOf(std::make_shared<CatalogRepository>(plans)), &clock});

    CommerceLoadState load() { return scope.read(commerceLoadStateProvider); }
    QList<DomainPlan> visible() { return scope.read(planListProvider); }
};

} // namespace

TEST_F(PlanCatalogTest, SignInLoadsTheVisiblePlansAndSignOutClearsThem) {
    // Plan 2 is hidden and plan 3 sorts before plan 1, so two plans are expected with 3 at the
    // front.
    f.panel.on(plansRoute, FakePanel::success(
                               Json::array({planJson(1, {{"sort", 2}}), planJson(2, {{"show", 0}}),
                                            planJson(3, {{"sort", 1}, {"month_price", 3000}})})));
    setSignedIn(scope, true);
    ASSERT_TRUE(waitUntil([&] { return visible().size() == 2; }));
    EXPECT_EQ(visible().first().id, 3);
    EXPECT_EQ(visible().first().monthlyPrice, Money::cny(3000));
    // The clock isn't moved in this test, so the time of the load can be compared exactly.
    EXPECT_EQ(load(), (CommerceLoadState{false, std::nullopt, clock.now()}));
    // The hidden plan is still found.
    ASSERT_TRUE(controller->findCatalogPlan(QStringLiteral("2")));
    EXPECT_FALSE(controller->findCatalogPlan(QStringLiteral("9")));
    // Held across the sign-out, so the second read below checks that a provider already in use
    // drops the plan.
    auto hidden = scope.hold(planByIdProvider(QStringLiteral("2")));
    EXPECT_EQ(scope.read(planByIdProvider(QStringLiteral("2")))->name, QStringLiteral("Plan 2"));

    setSignedIn(scope, false);
    EXPECT_TRUE(visible().isEmpty());
    EXPECT_FALSE(controller->findCatalogPlan(QStringLiteral("2")));
    EXPECT_EQ(scope.read(planByIdProvider(QStringLiteral("2"))), std::nullopt);
    EXPECT_EQ(load(), CommerceLoadState{});
}

TEST_F(PlanCatalogTest, LoadingSignedOutSendsNothing) {
    // No sign-in has happened yet. The load ends normally and leaves its reason in the load state
    // instead of throwing.
    await(controller->loadPlans());
    EXPECT_TRUE(f.panel.callsTo(plansPath).isEmpty());
    EXPECT_EQ(load().errorMessage, QStringLiteral("请先登录"));
    EXPECT_TRUE(visible().isEmpty());
}

TEST_F(PlanCatalogTest, AFailedLoadKeepsTheListAndRecordsTheFailure) {
    // The second answer is a successful reply whose plan has just an id, so the failure comes from
    // reading the record and not from the request.
    f.panel.on(plansRoute, QList<HttpAnswer>{FakePanel::success(Json::array({planJson(1)})),
                                             FakePanel::success(Json::array({Json{{"id", 2}}}))});
    setSignedIn(scope, true);
    ASSERT_TRUE(waitUntil([&] { return visible().size() == 1; }));
    // Started after the first load, so the log lines counted below belong to the refresh alone.
    TaggedLogCapture logs;
    await(controller->refresh());
    EXPECT_EQ(visible().size(), 1);
    EXPECT_FALSE(load().isLoading);
    // The time of the earlier successful load is not kept beside the error, although the plans
    // from that load are.
    EXPECT_EQ(load().lastUpdated, std::nullopt);
    ASSERT_TRUE(load().errorMessage);
    EXPECT_TRUE(load().errorMessage->startsWith(u"BE_SERVICE(API_ERROR: 获取套餐列表失败: "))
        << load().errorMessage->toStdString();
    EXPECT_EQ(logs.lines.filter(u"[xboard_subscription_provider] 加载套餐列表失败: ").size(), 1);
}

TEST_F(PlanCatalogTest, RefreshIfStaleWaitsMoreThanTenWholeMinutes) {
    f.panel.on(plansRoute, FakePanel::success(Json::array({planJson(1)})));
    const auto requests = [&] { return f.panel.callsTo(plansPath).size(); };
    setSignedIn(scope, true);
    ASSERT_TRUE(waitUntil([&] { return load().lastUpdated.has_value(); }));
    // The list has just been loaded and the clock hasn't moved, so no request is made.
    await(controller->refreshIfStale());
    EXPECT_EQ(requests(), 1);
    // Ten minutes and 59 seconds count as ten whole minutes, which is not more than ten. One
    // second later there are eleven, and the list is loaded again.
    clock.advance(std::chrono::seconds(10 * 60 + 59));
    await(controller->refreshIfStale());
    EXPECT_EQ(requests(), 1);
    clock.advance(std::chrono::seconds(1));
    await(controller->refreshIfStale());
    EXPECT_EQ(requests(), 2);
}

TEST_F(PlanCatalogTest, UnreadableAnswersFailAsApiErrors) {
    struct Case {
        const char* name;
        Json data;
    };
    // Each row breaks the read at a different point: the list itself, the type of the id, a
    // required field, and an element inside the tags. One bad plan fails the whole list rather
    // than being skipped.
    const Case cases[] = {
        {"data not a list", Json::object()},
        {"id as text", Json::array({planJson(1, {{"id", "1"}})})},
        {"name missing", Json::array({Json{{"id", 1}, {"group_id", 1}, {"transfer_enable", 1}}})},
        {"a tag that is no text", Json::array({planJson(1, {{"tags", Json::array({1})}})})},
    };
    PlanApi api(f.service());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.panel.on(plansRoute, FakePanel::success(c.data));
        // Calls the API class directly, so the error is seen before the controller turns it into a
        // text for the screens.
        const auto error = caught<PanelApiException>(errorOf(api.fetchPlans()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), QStringLiteral("API_ERROR"));
        EXPECT_TRUE(error->message().startsWith(u"获取套餐列表失败: "));
    }
    // Null data is read as an empty catalogue, unlike the object in the first row, which is an
    // error.
    f.panel.on(plansRoute, FakePanel::success(nullptr));
    EXPECT_TRUE(await(PlanService(std::make_shared<PlanApi>(f.service())).fetchPlans()).isEmpty());
}
