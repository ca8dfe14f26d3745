/*
 * Drives the plans page and the purchase page, either as real QML items or through their state
 * objects alone, with the router, the balance and the panel replaced by fakes. A test puts a
 * catalogue into the scope, loads a page or calls its state directly, then compares what is shown
 * with what the state reports. The fixture's callbacks read its members when called, so `location`
 * and `balance` can still be set after construction, as long as that is before the page asks.
 * Coupon quotes travel through the repository to the fake panel and have to be waited for. Tests
 * that load QML unload it while the state objects behind it are still alive.
 */
#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/plan_list_page_state.h"

#include "commerce_test_support.h"

#include "shell/qml_fixture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QQmlContext>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

// Sizes count in powers of 1024, which is why 1536 of these are expected to read 1.5TB on the
// card.
constexpr qint64 gigabyte = 1073741824LL;

// Swallows whatever the runner reports, so no test here can check a message or dialog raised
// through it.
struct Surface final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

// The amount is in cents: 3000 is shown as ¥30.00. The price field is derived from the period, so
// the two cannot disagree.
PlanPriceOption priceOf(BillingPeriod period, qint64 cents) {
    return PlanPriceOption{priceFieldOf(period), Money::cny(cents), period};
}

// One number serves as id, name suffix and sort key, so cards and lookups can be told apart by it.
// A plan without a speed is shown as Unlimited, and one without a description has no features to
// list.
CatalogPlan catalogPlan(qint64 id, QList<PlanPriceOption> prices, qint64 gigabytes = 100,
                        std::optional<qint64> speed = 100,
                        std::optional<QString> description = std::nullopt) {
    CatalogPlan plan;
    plan.id = QString::number(id);
    plan.name = QStringLiteral("Plan %1").arg(id);
    // Both factors are 64-bit. The 1536 used below would give about 1.6e12 bytes, far beyond 32
    // bits.
    plan.transferBytes = gigabytes * gigabyte;
    plan.prices = std::move(prices);
    plan.speedLimit = speed;
    plan.description = std::move(description);
    plan.isVisible = true;
    plan.sort = id;
    return plan;
}

// The plans page and the purchase pages over a scope with a catalogue, the coupon quote of the
// fake panel, and fakes for the router's part.
class PlansPageTest : public CommerceTest {
protected:
    // The state objects are made here in the body, when every member the callbacks capture through
    // `this` already exists. `pages` comes first because `list` is handed a pointer to it.
    PlansPageTest() {
        PurchaseServices services;
        // The quote is not faked at this level: it runs the repository's own code, so a test that
        // applies a coupon must first register the panel's plan list and coupon answers.
        services.quote = [this](QString code, QString period, QString planId) {
            return repository->quoteCoupon(std::move(code), std::move(period), std::move(planId));
        };
        services.balance = [this] { return balance; };
        pages = std::make_unique<PlanPurchasePages>(scope, guard, services);
        PlanListPageState::Actions actions;
        // A QCoro task starts running as soon as it is called, so the counter rises even if the
        // caller never awaits the result.
        actions.refreshIfStale = [this]() -> QCoro::Task<> {
            ++staleRefreshes;
            co_return;
        };
        actions.refresh = [this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        };
        actions.location = [this] { return location; };
        actions.pushPurchase = [this](const DomainPlan& plan) { pushed.append(plan.id); };
        // A plain pointer that shares no ownership, so `pages` has to outlive `list`.
        actions.purchases = pages.get();
        list = std::make_unique<PlanListPageState>(scope, guard, actions);
    }
    // Releases the list before the pages it points to, and both before the scope and guard they
    // were built from.
    ~PlansPageTest() override {
        list.reset();
        pages.reset();
    }
    // Both providers are set together because the tests read both: prices and periods come from
    // the raw catalogue, the cards from the visible plans derived from it. Setting only one would
    // let them drift apart.
    void setCatalogue(const QList<CatalogPlan>& catalogue) {
        scope.set(catalogPlansProvider, catalogue);
        scope.set(planListProvider, visiblePlans(catalogue));
    }
    // The panel's list of the same plans, for the coupon quote's price read.
    void panelPlans(const Json& plans) {
        f.panel.on(QStringLiteral("GET /api/v1/user/plan/fetch"), FakePanel::success(plans));
    }
    QQuickItem* loadPlans(QmlFixture& ui, double width) {
        // The property must exist before the load, since the QML names `plansState` in a binding.
        // The context does not take ownership, so the fixture's unique_ptr remains the only owner.
        ui.engine().rootContext()->setContextProperty(QStringLiteral("plansState"), list.get());
        return ui.load("import Norvane.Panel.Commerce\nPlanListPage { state: plansState }",
                       {width, 800});
    }
    // A missing item counts as not shown, and an item under a hidden parent does too, because
    // isVisible() gives the effective visibility. A false result therefore does not prove that the
    // item exists.
    static bool shown(QmlFixture& ui, const char* name) {
        QQuickItem* item = ui.item(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // A missing item becomes a readable mismatch in the test output instead of a null dereference.
    static QString text(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The item named so inside `root`, shown or not.
    static QQuickItem* inside(QQuickItem* root, const char* name) {
        // Names such as buyNow and planName repeat across cards and pages, so the search has to
        // start at one of them. A null root gives null, which text() then reports as missing.
        return root ? QmlFixture::findItem(root, QString::fromLatin1(name)) : nullptr;
    }

    // `loading` and `surface` are declared ahead of `guard` because members are initialised in
    // declaration order and the runner is built from both.
    shell::LoadingFlag loading{{}};
    Surface surface;
    shell::SafeRunner guard{loading, surface};
    std::unique_ptr<PlanPurchasePages> pages;
    std::unique_ptr<PlanListPageState> list;
    QString location = QStringLiteral("/plans");
    QList<qint64> pushed;
    int staleRefreshes = 0, refreshes = 0;
    // Empty means that no balance is known, which differs from a known balance of 0.
    std::optional<qint64> balance;
};

const QList<PlanPriceOption> monthAndYear{priceOf(BillingPeriod::month, 3000),
                                          priceOf(BillingPeriod::year, 30000)};

} // namespace

// Up to 768 one column whose Buy Now pushes the purchase route; above, two columns whose Buy Now
// shows the purchase page in place of the list, under a back arrow that returns to the list.
TEST_F(PlansPageTest, NarrowAndWideLayoutsAtTheThreshold) {
    setCatalogue(
        {catalogPlan(1, monthAndYear), catalogPlan(2, monthAndYear), catalogPlan(3, monthAndYear)});
    {
        // The block ends this window before the wide one is made; both use the same `list`, so
        // what the narrow half left in `pushed` is still there afterwards.
        QmlFixture ui;
        ASSERT_TRUE(loadPlans(ui, 768));
        // Opening the page asks for a refresh if stale by itself; no test code called it.
        EXPECT_EQ(staleRefreshes, 1);
        EXPECT_EQ(text(ui.item(QStringLiteral("plansTitle"))), u"Plans");
        QQuickItem* first = ui.item(QStringLiteral("planCard:1"));
        QQuickItem* second = ui.item(QStringLiteral("planCard:2"));
        ASSERT_TRUE(first && second);
        // Scene coordinates make the two cards comparable however deeply each is nested.
        EXPECT_GT(second->mapToScene({0, 0}).y(), first->mapToScene({0, 0}).y());
        EXPECT_EQ(second->mapToScene({0, 0}).x(), first->mapToScene({0, 0}).x());
        ui.click(inside(second, "buyNow"));
        EXPECT_EQ(pushed, QList<qint64>{2});
        EXPECT_EQ(list->purchase(), nullptr);
        ui.unload();
    }
    QmlFixture ui;
    // The first whole width above the threshold, so this and 768 pin the boundary from both sides.
    ASSERT_TRUE(loadPlans(ui, 769));
    EXPECT_FALSE(shown(ui, "plansAppBar"));
    QQuickItem* first = ui.item(QStringLiteral("planCard:1"));
    QQuickItem* second = ui.item(QStringLiteral("planCard:2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->mapToScene({0, 0}).y(), first->mapToScene({0, 0}).y());
    // Less than half of 769, that is under 384.5, leaves room for spacing beside the second card.
    EXPECT_LT(first->width(), 769.0 / 2);
    ui.click(inside(second, "buyNow"));
    // The single entry is the one from the narrow half: this click pushed nothing.
    EXPECT_TRUE(pushed.size() == 1);
    ASSERT_TRUE(list->purchase());
    EXPECT_EQ(list->purchase()->plan().id, 2);
    EXPECT_TRUE(list->purchase()->embedded());
    EXPECT_EQ(text(ui.item(QStringLiteral("plansTitle"))), u"Purchase subscription");
    EXPECT_TRUE(shown(ui, "planPurchaseView"));
    EXPECT_FALSE(shown(ui, "plansContent"));
    EXPECT_EQ(text(inside(ui.item(QStringLiteral("planPurchaseView")), "planName")), u"Plan 2");

    // Narrowed and widened again, the chosen plan comes back embedded.
    ui.window().resize(700, 800);
    // The page's own width is what counts. It is set by hand here, and below it goes to 900 while
    // the window stays at 700, and the wide layout still returns.
    ui.item(QStringLiteral("page:plans"))->setWidth(700);
    ui.settle();
    // The list is shown again although nothing cleared the purchase; the width alone hides it,
    // which is why it can come back below.
    EXPECT_TRUE(shown(ui, "plansContent"));
    ui.item(QStringLiteral("page:plans"))->setWidth(900);
    ui.settle();
    EXPECT_TRUE(shown(ui, "planPurchaseView"));

    ui.click(ui.item(QStringLiteral("plansBack")));
    EXPECT_EQ(list->purchase(), nullptr);
    EXPECT_TRUE(shown(ui, "plansContent"));
    ui.unload();
}

// The list content follows the load state in order: loading, then an error (also over a list
// loaded before), then the empty list.
TEST_F(PlansPageTest, LoadingErrorAndEmptyEachShowAlone) {
    // The first two rows keep a plan in the catalogue, so they prove that loading and an error win
    // over cards that could be drawn. The last two differ only in the catalogue, which decides
    // between empty and cards.
    const struct {
        const char* name;
        CommerceLoadState load;
        bool plans;
        const char* shown;
    } cases[] = {
        {"loading", {true, std::nullopt, std::nullopt}, true, "plansLoading"},
        {"error over a list",
         {false, QStringLiteral("网络错误"), std::nullopt},
         true,
         "plansError"},
        {"empty", {false, std::nullopt, std::nullopt}, false, "plansEmpty"},
        {"cards", {false, std::nullopt, std::nullopt}, true, "plansList"},
    };
    // One page lives through all the rows, so each state must also clear away the one before it.
    QmlFixture ui;
    ASSERT_TRUE(loadPlans(ui, 500));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCatalogue(c.plans ? QList<CatalogPlan>{catalogPlan(1, monthAndYear)}
                             : QList<CatalogPlan>{});
        scope.set(commerceLoadStateProvider, c.load);
        ui.settle();
        // Checking all four names against the expected one proves that the other three are hidden.
        // The std::string compares characters; two char pointers would compare addresses.
        for (const char* name : {"plansLoading", "plansError", "plansEmpty", "plansList"})
            EXPECT_EQ(shown(ui, name), std::string(name) == c.shown) << name;
    }
    scope.set(commerceLoadStateProvider, CommerceLoadState{false, QStringLiteral("x"), {}});
    ui.settle();
    EXPECT_EQ(text(ui.item(QStringLiteral("plansErrorText"))), u"x");
    // Retry goes to the unconditional refresh, not to the one that runs only when the data is
    // stale.
    ui.click(ui.item(QStringLiteral("plansRetry")));
    EXPECT_EQ(refreshes, 1);
    ui.unload();
}

TEST_F(PlansPageTest, CardsShowQuotaSpeedPriceAndFeatures) {
    // Plan 1 has everything a card can show, with its features as JSON. Plan 2 has the bare cases:
    // no traffic, no speed limit, only a traffic reset price, and a description in HTML, which
    // yields no feature list.
    setCatalogue({
        catalogPlan(
            1,
            {priceOf(BillingPeriod::month, 3000), priceOf(BillingPeriod::year, 30000),
             priceOf(BillingPeriod::oneTime, 2500)},
            1536, 100,
            QStringLiteral(
                R"([{"feature":"Fast","color":"#4CAF50"},{"feature":"No","support":false}])")),
        catalogPlan(2, {priceOf(BillingPeriod::trafficReset, 500)}, 0, std::nullopt,
                    QStringLiteral("<p>Fast</p>")),
    });
    QmlFixture ui;
    ASSERT_TRUE(loadPlans(ui, 500));
    QQuickItem* priced = ui.item(QStringLiteral("planCard:1"));
    QQuickItem* resetOnly = ui.item(QStringLiteral("planCard:2"));
    ASSERT_TRUE(priced && resetOnly);
    EXPECT_EQ(text(inside(priced, "planTraffic")), u"Traffic: 1.5TB");
    EXPECT_EQ(text(inside(priced, "planSpeed")), u"Speed: 100 Mbps");
    EXPECT_TRUE(inside(priced, "priceChip")->isVisible());
    EXPECT_TRUE(inside(priced, "buyNow")->isVisible());
    ASSERT_TRUE(inside(priced, "planFeature"));
    EXPECT_EQ(text(inside(priced, "planFeature")), u"Fast");
    EXPECT_EQ(inside(priced, "planFeature")->property("color").value<QColor>(),
              QColor(0x4C, 0xAF, 0x50));

    EXPECT_EQ(text(inside(resetOnly, "planTraffic")), u"Traffic: 0GB");
    EXPECT_EQ(text(inside(resetOnly, "planSpeed")), u"Speed: Unlimited");
    // A traffic reset is not a way to buy the plan, so with that as its only price the card offers
    // neither a price nor a button.
    EXPECT_FALSE(inside(resetOnly, "priceChip")->isVisible());
    EXPECT_FALSE(inside(resetOnly, "buyNow")->isVisible());
    EXPECT_FALSE(inside(resetOnly, "planFeatures")->isVisible());
    ui.unload();
}

// The query is read once per page instance against the list as it stands.
TEST_F(PlansPageTest, ThePlanIdQuerySelectsOnlyAListedPlanOnce) {
    // The rows cover a listed plan, a value that is not a number, a number no plan has, and no
    // query at all.
    const struct {
        const char* location;
        std::optional<qint64> selected;
    } cases[] = {
        {"/plans?planId=2", 2},
        {"/plans?planId=two", std::nullopt},
        {"/plans?planId=9", std::nullopt},
        {"/plans", std::nullopt},
    };
    setCatalogue({catalogPlan(1, monthAndYear), catalogPlan(2, monthAndYear)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        location = QString::fromLatin1(c.location);
        // Each call stands for a newly opened page. The second row expects nothing selected right
        // after the first chose plan 2, so opening also drops an earlier selection.
        list->opened();
        EXPECT_EQ(list->selectedPlanId(), c.selected);
    }
    // Not retried when the named plan arrives later.
    setCatalogue({});
    location = QStringLiteral("/plans?planId=3");
    list->opened();
    setCatalogue({catalogPlan(3, monthAndYear)});
    EXPECT_EQ(list->selectedPlanId(), std::nullopt);
}

// The offered periods are the catalogue's priced ones without the traffic reset; the first is
// chosen after the first frame, and the balance is read then.
TEST_F(PlansPageTest, PeriodsAndTheFirstChoice) {
    setCatalogue(
        {catalogPlan(3, {priceOf(BillingPeriod::month, 3000), priceOf(BillingPeriod::year, 30000),
                         priceOf(BillingPeriod::trafficReset, 500)})});
    std::unique_ptr<PlanPurchasePageState> page(
        pages->make(visiblePlans(scope.read(catalogPlansProvider)).first(), false, nullptr));
    // Until start() has chosen a period there is no price to sum up, so the summary is empty
    // rather than filled with zeros.
    EXPECT_TRUE(page->summary().isEmpty());
    EXPECT_EQ(page->selectedPeriodText(), QString());
    page->start();
    EXPECT_EQ(page->selectedPeriodText(), u"month_price");
    QStringList shown;
    // Label and price are joined into one string per row, so a single comparison checks content,
    // order and the absence of the traffic reset.
    for (const QVariant& row : page->periods()) {
        const QVariantMap period = row.toMap();
        shown << period.value(QStringLiteral("labelKey")).toString() + u' ' +
                     period.value(QStringLiteral("priceText")).toString();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("xboardMonthlyPayment ¥30.00"),
                                  QStringLiteral("xboardYearlyPayment ¥300.00")}));
    EXPECT_EQ(page->userBalance(), std::nullopt);

    // No catalogue plan any more (signed out): no periods, and the purchase has no period.
    setCatalogue({});
    // The page keeps its plan but looks its prices up in the catalogue at each call, so emptying
    // that takes effect without another start().
    EXPECT_TRUE(page->periods().isEmpty());
    EXPECT_EQ(page->request().basePrice, 0);
}

TEST_F(PlansPageTest, ThePriceSummaryAfterCouponAndBalance) {
    // In the first row 2550 - 1000 leaves 1550 to pay. In the second 5000 - 3000 leaves 2000 of
    // balance. A remainder of exactly 0 is reported as none, not as 0. In the free coupon row the
    // final price 0 is a real price and must not fall back to 3000; the balance is then not
    // touched, so no remainder is given either.
    const struct {
        const char* name;
        std::optional<qint64> discount, finalPrice, balance;
        bool showDiscount;
        qint64 toPay;
        std::optional<qint64> remaining;
    } cases[] = {
        {"coupon and part balance", 450, 2550, 1000, true, 1550, std::nullopt},
        {"balance beyond the price", {}, {}, 5000, false, 0, 2000},
        {"balance equal to the price", {}, {}, 3000, false, 0, std::nullopt},
        {"zero balance", {}, {}, 0, false, 3000, std::nullopt},
        {"no balance", {}, {}, {}, false, 3000, std::nullopt},
        {"a free coupon", 3000, 0, 500, true, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The base price is 3000 in every row. The discount is not part of the request and is
        // passed beside it.
        PurchaseRequest request{
            3, QStringLiteral("month_price"), std::nullopt, c.finalPrice, 3000, c.balance};
        const PriceSummary s = priceSummaryOf(request, c.discount);
        EXPECT_EQ(s.discount.has_value(), c.showDiscount);
        EXPECT_EQ(s.amounts.toPay, c.toPay);
        EXPECT_EQ(s.remainingBalance, c.remaining);
    }

    // As the page writes it, with an accepted coupon quoted by the panel.
    panelPlans(Json::array({planJson(3, {{"month_price", 3000}, {"year_price", 30000}})}));
    // Type 1 takes a fixed amount off, in cents: 3000 - 450 = 2550.
    f.panel.on(QStringLiteral("POST /api/v1/user/coupon/check"),
               FakePanel::success(Json{{"type", 1}, {"value", 450}}));
    setCatalogue({catalogPlan(3, monthAndYear)});
    // Has to be set before start(), which is when the page reads the balance.
    balance = 1000;
    std::unique_ptr<PlanPurchasePageState> page(
        pages->make(visiblePlans(scope.read(catalogPlansProvider)).first(), false, nullptr));
    page->start();
    page->applyCoupon(QStringLiteral("SAVE"));
    // The quote is a round trip to the fake panel, so the summary is only worth reading once the
    // status has turned valid.
    ASSERT_TRUE(waitUntil([&] { return page->couponStatus() == u"valid"; }));
    const QVariantMap summary = page->summary();
    EXPECT_TRUE(summary.value(QStringLiteral("showDiscount")).toBool());
    EXPECT_EQ(summary.value(QStringLiteral("originalText")).toString(), u"¥30.00");
    EXPECT_EQ(summary.value(QStringLiteral("discountText")).toString(), u"-¥4.50");
    EXPECT_EQ(summary.value(QStringLiteral("afterDiscountText")).toString(), u"¥25.50");
    // 30.00 - 4.50 = 25.50 after the coupon, and the whole balance of 10.00 comes off that.
    EXPECT_EQ(summary.value(QStringLiteral("actualPayText")).toString(), u"¥15.50");
    EXPECT_EQ(summary.value(QStringLiteral("balanceNote")).toString(),
              u"(Balance deducted ¥10.00)");
    // What the purchase would be sent with: the price after the coupon but before the balance,
    // which travels separately.
    const PurchaseRequest request = page->request();
    EXPECT_EQ(request.couponCode, u"SAVE");
    EXPECT_EQ(request.couponFinalPrice, 2550);
    EXPECT_EQ(request.userBalance, 1000);
}

// The purchase page as a user sees it: three periods in a grid of 3 columns above 600 and 2 at
// 600, two in one row; choosing a period and a coupon.
TEST_F(PlansPageTest, ThePurchasePageAsTheUserSeesIt) {
    panelPlans(Json::array(
        {planJson(3, {{"month_price", 3000}, {"quarter_price", 8000}, {"year_price", 30000}})}));
    // Type 2 is a percentage: 15% of 3000 is 450, shown as ¥4.50.
    f.panel.on(QStringLiteral("POST /api/v1/user/coupon/check"),
               FakePanel::success(Json{{"type", 2}, {"value", 15}}));
    setCatalogue(
        {catalogPlan(3, {priceOf(BillingPeriod::month, 3000), priceOf(BillingPeriod::quarter, 8000),
                         priceOf(BillingPeriod::year, 30000)})});
    // The same record the list makes for a plan, here given to the page as its `extra`. It is
    // taken after the catalogue is set, since it is looked up there.
    const QVariant plan = list->planRecord(3);
    for (const auto& [width, columns] : {std::pair{600, 2}, std::pair{601, 3}}) {
        SCOPED_TRACE(width);
        QmlFixture ui;
        ui.engine().rootContext()->setContextProperty(QStringLiteral("pages"), pages.get());
        ui.engine().rootContext()->setContextProperty(QStringLiteral("chosen"), plan);
        ASSERT_TRUE(ui.load("import Norvane.Panel.Commerce\n"
                            "PlanPurchasePage { state: pages; extra: chosen }",
                            {double(width), 900}));
        EXPECT_EQ(ui.item(QStringLiteral("periodGrid"))->property("columns").toInt(), columns);
        ui.unload();
    }

    QmlFixture ui;
    ui.engine().rootContext()->setContextProperty(QStringLiteral("pages"), pages.get());
    ui.engine().rootContext()->setContextProperty(QStringLiteral("chosen"), plan);
    ASSERT_TRUE(ui.load("import Norvane.Panel.Commerce\n"
                        "PlanPurchasePage { state: pages; extra: chosen }",
                        {700, 1000}));
    // The QML page makes this object itself from `pages`, so the test fetches it through the
    // property. The cast gives null for another type, and the pointer is good only until the
    // unload.
    auto* page = ui.item(QStringLiteral("page:planPurchase"))
                     ->property("purchase")
                     .value<PlanPurchasePageState*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(text(ui.item(QStringLiteral("trafficChip"))), u"100GB");
    EXPECT_EQ(text(ui.item(QStringLiteral("speedChip"))), u"100Mbps");
    // The cards are made anew with each change: found again each time.
    const auto card = [&](const char* period) {
        return ui.item(QStringLiteral("period:") + QString::fromLatin1(period));
    };
    ASSERT_TRUE(card("month_price") && card("year_price"));
    EXPECT_TRUE(card("month_price")->property("selected").toBool());
    EXPECT_EQ(text(ui.item(QStringLiteral("actualPay"))), u"¥30.00");

    QQuickItem* code = ui.item(QStringLiteral("couponCode"));
    // The blanks around the code must not keep it from being accepted.
    code->setProperty("text", QStringLiteral(" SAVE15 "));
    ui.click(ui.item(QStringLiteral("verifyCoupon")));
    // Settling inside the condition lets the QML catch up with the state on each try, so the texts
    // below are current once it holds.
    ASSERT_TRUE(waitUntil([&] {
        ui.settle();
        return page->couponStatus() == u"valid";
    }));
    EXPECT_EQ(text(ui.item(QStringLiteral("couponChipText"))), u"-¥4.50");
    EXPECT_EQ(text(inside(card("month_price"), "struckPrice")), u"¥30.00");
    EXPECT_TRUE(inside(card("month_price"), "struckPrice")->isVisible());
    EXPECT_EQ(text(inside(card("month_price"), "price")), u"¥25.50");
    // The unselected card has the struck price item too, only hidden: the coupon was quoted for
    // the month alone.
    EXPECT_FALSE(inside(card("year_price"), "struckPrice")->isVisible());
    EXPECT_EQ(text(ui.item(QStringLiteral("actualPay"))), u"¥25.50");

    // Another period: the reduction is re-quoted for it.
    ui.click(card("year_price"));
    EXPECT_EQ(page->selectedPeriodText(), u"year_price");
    // 15% of 30000 is 4500, which leaves 25500. The wait is on the amount because the status could
    // still read valid from the month's quote.
    ASSERT_TRUE(waitUntil([&] {
        ui.settle();
        return text(ui.item(QStringLiteral("actualPay"))) == u"¥255.00";
    }));
    EXPECT_EQ(text(inside(card("year_price"), "price")), u"¥255.00");

    // One typed letter removes the reduction everywhere at once.
    code->forceActiveFocus();
    // A real key event goes through the field's input handling as typing does, and it reaches the
    // field only because that has the focus.
    QTest::keyClick(&ui.window(), Qt::Key_X);
    ui.settle();
    EXPECT_EQ(page->couponStatus(), u"none");
    EXPECT_FALSE(shown(ui, "couponChip"));
    // The full price is back after a single settle, without waiting for the panel.
    EXPECT_EQ(text(ui.item(QStringLiteral("actualPay"))), u"¥300.00");
    EXPECT_FALSE(inside(card("year_price"), "struckPrice")->isVisible());

    // Only blanks: the coupon state is cleared and nothing is asked.
    const qsizetype asked = f.panel.callsTo(QStringLiteral("/api/v1/user/coupon/check")).size();
    code->setProperty("text", QStringLiteral("   "));
    ui.click(ui.item(QStringLiteral("verifyCoupon")));
    // The fake keeps the calls of the earlier quotes, so the count is compared with the one taken
    // just before the click, not with 0.
    EXPECT_EQ(f.panel.callsTo(QStringLiteral("/api/v1/user/coupon/check")).size(), asked);
    EXPECT_FALSE(shown(ui, "couponError"));
    ui.unload();
}

// Three periods use the grid, one or two a single row of equal cards.
TEST_F(PlansPageTest, OneOrTwoPeriodsStandInOneRow) {
    // Two prices at a width of 900, where three periods would get the grid's 3 columns: the number
    // of periods decides here, not the width.
    setCatalogue({catalogPlan(3, monthAndYear)});
    QmlFixture ui;
    ui.engine().rootContext()->setContextProperty(QStringLiteral("pages"), pages.get());
    ui.engine().rootContext()->setContextProperty(QStringLiteral("chosen"), list->planRecord(3));
    ASSERT_TRUE(ui.load("import Norvane.Panel.Commerce\n"
                        "PlanPurchasePage { state: pages; extra: chosen }",
                        {900, 900}));
    QQuickItem* month = ui.item(QStringLiteral("period:month_price"));
    QQuickItem* year = ui.item(QStringLiteral("period:year_price"));
    ASSERT_TRUE(month && year);
    EXPECT_EQ(month->mapToScene({0, 0}).y(), year->mapToScene({0, 0}).y());
    // The widths are computed as floating point, so they are compared with a tolerance of a few
    // rounding steps.
    EXPECT_DOUBLE_EQ(month->width(), year->width());
    ui.unload();
}
