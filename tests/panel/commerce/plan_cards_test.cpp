/*
 * Checks the texts and sizes used by the plan cards and the purchase page: quota, speed, lowest
 * price, feature rows, feature colours, the plan id in a location, and the layout of the period
 * cards. These are plain functions called with table rows, without a panel or a page. The tables
 * concentrate on the edges, such as zero against unset and the width at which the columns change.
 */
#include "l10n/text_choosers.h"
#include "panel/commerce/plan_cards.h"
#include "panel/commerce/plan_list_page_state.h"
#include "panel/commerce/purchase_layout.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;

namespace {
// 1024 × 1024 × 1024 bytes; quotas are held in bytes and shown in these units.
constexpr qint64 gigabyte = 1073741824LL;
}

TEST(PlanCards, QuotaSpeedAndPriceAsTheCardWritesThem) {
    EXPECT_EQ(l10n::formatTrafficGigabytes(quotaGigabytes(100 * gigabyte)), u"100GB");
    // From 1024 GB the text moves to terabytes: 1536 / 1024 = 1.5TB.
    EXPECT_EQ(l10n::formatTrafficGigabytes(quotaGigabytes(1536 * gigabyte)), u"1.5TB");
    EXPECT_EQ(l10n::formatTrafficGigabytes(quotaGigabytes(0)), u"0GB");

    DomainPlan plan;
    // An unset limit gives no text at all, while a limit of zero is written out.
    EXPECT_EQ(planCardSpeed(plan), std::nullopt);
    plan.speedLimit = 0;
    EXPECT_EQ(planCardSpeed(plan), u"0 Mbps");
    plan.speedLimit = 100;
    EXPECT_EQ(planCardSpeed(plan), u"100 Mbps");

    // The text takes the lowest price of the billing periods: of 3000, 30000 and 2500 cents it is
    // 2500, ¥25.00. The reset price is left out, so a plan with nothing else shows a dash. A free
    // period can be the lowest, but a plan has a price only when some period costs more than zero.
    const struct {
        const char* name;
        std::optional<Money> month, year, onetime, reset;
        const char* from;
        bool hasPrice;
    } cases[] = {
        {"lowest of three",
         Money::cny(3000),
         Money::cny(30000),
         Money::cny(2500),
         {},
         "¥25.00",
         true},
        {"only the reset price", {}, {}, {}, Money::cny(500), "-", false},
        {"a fraction of a yuan", Money::cny(990), {}, {}, {}, "¥9.90", true},
        {"a free period beside a paid one", Money::cny(0), Money::cny(100), {}, {}, "¥0.00", true},
        {"only a free period", Money::cny(0), {}, {}, {}, "¥0.00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DomainPlan priced;
        priced.monthlyPrice = c.month;
        priced.yearlyPrice = c.year;
        priced.onetimePrice = c.onetime;
        priced.resetPrice = c.reset;
        EXPECT_EQ(planFromPriceText(priced), QString::fromUtf8(c.from));
        EXPECT_EQ(planHasPrice(priced), c.hasPrice);
    }
}

TEST(PlanCards, OnlyAnArrayOfObjectsGivesFeatures) {
    const QRgb green = 0xFF4CAF50;
    // One element that is not an object rejects the whole description, while a row with support
    // false is dropped alone. Values of the wrong kind fall back to the defaults: the number 7 as
    // feature and the name green as colour both do, and the text "no" isn't the flag false, so its
    // row stays.
    const struct {
        const char* name;
        std::optional<QString> description;
        QList<PlanFeature> rows;
    } cases[] = {
        {"none", std::nullopt, {}},
        {"html", QStringLiteral("<p>Fast <b>nodes</b></p>"), {}},
        {"plain text", QStringLiteral("Fast nodes"), {}},
        {"an object", QStringLiteral(R"({"feature":"x"})"), {}},
        {"an element not an object", QStringLiteral(R"([{"feature":"a"},"b"])"), {}},
        {"unsupported row left out",
         QStringLiteral(R"([{"feature":"a","icon":"⚡","color":"#4CAF50"},
                            {"feature":"b","support":false}])"),
         {PlanFeature{QStringLiteral("⚡"), QStringLiteral("a"), green}}},
        {"defaults and values of another kind",
         QStringLiteral(R"([{"support":true},{"feature":7,"color":"green","support":"no"}])"),
         {PlanFeature{}, PlanFeature{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planFeatures(c.description), c.rows);
    }
}

TEST(PlanCards, FeatureColoursReadAsAlphaRedGreenBlue) {
    // Six digits get full opacity, so 4caf50 becomes FF4CAF50; eight digits carry their own alpha
    // first. Leading # signs are dropped, even two. A plus sign is refused although number parsers
    // often accept one, and ten digits are too many.
    const struct {
        const char* text;
        std::optional<QRgb> colour;
    } cases[] = {
        {"#4CAF50", 0xFF4CAF50},   {"4caf50", 0xFF4CAF50},       {"804CAF50", 0x804CAF50},
        {"##4CAF50", 0xFF4CAF50},  {"green", std::nullopt},      {"", std::nullopt},
        {"+4CAF50", std::nullopt}, {"1234567890", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(featureColor(QString::fromLatin1(c.text)), c.colour);
    }
}

TEST(PlanCards, ThePlanIdQueryIsAnIntegerOrNothing) {
    // A query that is absent, empty or not a number gives no id, never zero.
    const struct {
        const char* location;
        std::optional<qint64> id;
    } cases[] = {
        {"/plans?planId=3", 3},
        {"/plans", std::nullopt},
        {"/plans?planId=x", std::nullopt},
        {"/plans?planId=", std::nullopt},
        {"/plans?other=3", std::nullopt},
        {"/plans?a=1&planId=12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(planIdQuery(QString::fromLatin1(c.location)), c.id);
    }
}

TEST(PeriodCards, GridOrRowAndSizesWithinTheirBounds) {
    // Three options make a grid, while one or two stay in a row with a column each. The grid has
    // two columns at a width of 600 and three at 601, and no more than three even at 2000 with
    // seven options. Spacing and padding grow with the width, from 4.8 through 6 to 9.
    const struct {
        double width;
        int options;
        bool grid;
        int columns;
        double spacing, aspect, padding, price;
    } cases[] = {
        {601, 3, true, 3, 4.8, 2.5, 4.8, 12},  {600, 3, true, 2, 4.8, 2.5, 4.8, 12},
        {600, 2, false, 2, 4.8, 2.5, 4.8, 12}, {800, 1, false, 1, 6, 3, 6, 13},
        {2000, 7, true, 3, 9, 3.5, 9, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.options);
        const PeriodCardGeometry g = periodCardGeometry(c.width, c.options);
        EXPECT_EQ(g.grid, c.grid);
        EXPECT_EQ(g.columns, c.columns);
        // Compared with a small tolerance, since these values are floating-point results.
        EXPECT_DOUBLE_EQ(g.spacing, c.spacing);
        EXPECT_DOUBLE_EQ(g.aspect, c.aspect);
        EXPECT_DOUBLE_EQ(g.padding, c.padding);
        EXPECT_DOUBLE_EQ(g.priceSize, c.price);
    }
}
