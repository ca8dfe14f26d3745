/*
 * Drives the order history and order detail pages in a QML fixture and reads back what they show
 * by object name. The history test scripts the fetch answers itself, while the detail page tests
 * put an order book behind the panel and change its orders between steps. The pages work
 * asynchronously, so a test triggers an action, waits for the visible result and then compares
 * texts. The last test leaves the pages out and runs the detail state directly over a source of
 * its own.
 */
#include "order_book.h"

#include "l10n/app_texts.h"
#include "panel/commerce/order_pages.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using Json = nlohmann::ordered_json;

namespace {

const QString fetchRoute = QStringLiteral("GET /api/v1/user/order/fetch");

// Gives a complete order whose top-level keys are overwritten by those in `more`. A key sent as
// nullptr stays in the record with a null value, so {"plan", nullptr} tests a null plan, not a
// missing one.
Json orderJson(const char* tradeNo, int status, Json more = Json::object()) {
    Json o{{"plan_id", 3},
           {"trade_no", tradeNo},
           {"total_amount", 1500},
           {"period", "month_price"},
           {"status", status},
           {"created_at", 1700000000},
           {"plan", {{"id", 3}, {"name", "Pro"}}}};
    o.update(more);
    return o;
}

QString textOf(QQuickItem* within, const char* name) {
    QQuickItem* item = within ? QmlFixture::findItem(within, QString::fromLatin1(name)) : nullptr;
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// The delegates of a list view named `list`, top to bottom, once there are `count`.
QList<QQuickItem*> cardsOf(QmlFixture& ui, const char* list, qsizetype count) {
    // Filled again on each poll, so the result holds the delegates of the last pass and none from
    // an earlier one. A timeout records a failure but still returns what was found; a caller that
    // indexes the list has to check its size first.
    QList<QQuickItem*> cards;
    EXPECT_TRUE(waitUntil([&] {
        ui.settle();
        cards =
            QmlFixture::findAll(ui.item(QString::fromLatin1(list)), QStringLiteral("orderCard"));
        return cards.size() == count;
    }));
    return cards;
}

// Gives the pages an application-wide source over this fixture's repository. The destructor body
// runs before the members and the base are destroyed, so the source is withdrawn while what it
// refers to still exists, and the next test doesn't inherit it.
class OrderPagesTest : public CommerceTest {
protected:
    OrderPagesTest() {
        // The labels are looked up by key in the loaded table.
        await(l10n::AppTexts::load(l10n::Locale(QStringLiteral("en"))));
        OrderPages::setAppSource(OrderPagesSource::over(sourceOf(repository)));
    }
    ~OrderPagesTest() override { OrderPages::setAppSource({}); }

    // A missing item and a hidden one both count as not shown. Visibility includes the parents, so
    // an item inside a hidden body is not shown either.
    bool shown(const char* name) {
        ui.settle();
        QQuickItem* item = ui.item(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    bool waitShown(const char* name) {
        return waitUntil([&] { return shown(name); });
    }
    // A button of the confirmation dialog, as its tap ends.
    void answer(const char* button) {
        // The signal is invoked directly, so no pointer position matters. The assertion leaves
        // just this helper when the button is missing; the test itself goes on, which is why
        // callers wait for the button first.
        QQuickItem* item = ui.item(QString::fromLatin1(button));
        ASSERT_TRUE(item);
        QMetaObject::invokeMethod(item, "clicked");
        ui.settle();
    }
    // The detail page of the trade number over the order book, once `body` shows.
    QQuickItem* openDetail(const char* tradeNo, const char* body = "orderShown") {
        // Returns null when the page doesn't load or `body` never shows, so callers assert the
        // result before using it. The trade number is pasted into a QML string literal and must
        // not contain quotes or backslashes.
        book.install(f.panel);
        const QByteArray source = "import Norvane.Panel.Commerce\nOrderDetailPage { extra: \"" +
                                  QByteArray(tradeNo) + "\" }";
        if (!ui.load(source, {480, 900}) || !waitShown(body))
            return nullptr;
        return ui.item(QStringLiteral("page:orderDetail"));
    }
    QString created(const char* pattern) {
        // Formats the creation time of orderJson in the local time zone, so the expected text
        // follows the machine the test runs on.
        return QDateTime::fromSecsSinceEpoch(1700000000).toString(QLatin1String(pattern));
    }

    OrderBook book;
    QmlFixture ui;
};

} // namespace

TEST_F(OrderPagesTest, TheHistoryListsEachOrderAsItsCardAndOpensOnlyThoseWithATradeNumber) {
    // The answers are used up in order, one for each fetch: the first load is empty, the first
    // refresh brings four orders, the second fails, and the retry brings one order.
    f.panel.on(fetchRoute,
               QList<HttpAnswer>{
                   FakePanel::success(Json::array()),
                   FakePanel::success(Json::array(
                       {orderJson("T1", 0),
                        orderJson("T2", 4, {{"period", "weird_price"}, {"total_amount", 1999.6}}),
                        orderJson("", 3, {{"period", nullptr}, {"plan", nullptr}}),
                        orderJson("T4", 7, {{"created_at", nullptr}, {"period", "reset_price"}})})),
                   HttpAnswer::withStatus(500),
                   FakePanel::success(Json::array({orderJson("T1", 2)}))});
    ASSERT_TRUE(ui.load("import Norvane.Panel.Commerce\nOrderHistoryPage {}", {480, 900}));
    ASSERT_TRUE(waitShown("ordersEmpty"));
    EXPECT_FALSE(shown("ordersList"));

    ui.click(ui.item(QStringLiteral("ordersRefresh")));
    ASSERT_TRUE(waitShown("ordersList"));
    const QList<QQuickItem*> cards = cardsOf(ui, "ordersList", 4);
    ASSERT_EQ(cards.size(), 4);
    struct Expect {
        const char* plan;
        const char* period;
        const char* status;
        const char* number;
        const char* amount;
        QString created;
    };
    // The rows follow the order of the answer. T2 has 1999.6 cents, which rounds to 2000 and reads
    // ¥20.00, and its unknown period is shown raw. The third order lacks a trade number, period
    // and plan and gets a fallback text for each. Status 7 has no meaning here and reads Unknown
    // Status.
    const Expect expected[] = {
        {"Pro", "Monthly", "Pending", "Order Number: T1", "¥15.00",
         "Create Time: " + created("yyyy-MM-dd HH:mm")},
        {"Pro", "weird_price", "Offset", "Order Number: T2", "¥20.00",
         "Create Time: " + created("yyyy-MM-dd HH:mm")},
        {"Unknown Plan", "Unknown", "Completed", "Order Number: Unknown", "¥15.00",
         "Create Time: " + created("yyyy-MM-dd HH:mm")},
        {"Pro", "Reset Traffic", "Unknown Status", "Order Number: T4", "¥15.00",
         "Create Time: Unknown Time"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(cards[i], "orderPlan"), QString::fromUtf8(expected[i].plan));
        EXPECT_EQ(textOf(cards[i], "orderPeriod"), QString::fromUtf8(expected[i].period));
        EXPECT_EQ(textOf(cards[i], "orderStatus"), QString::fromUtf8(expected[i].status));
        EXPECT_EQ(textOf(cards[i], "orderNumber"), QString::fromUtf8(expected[i].number));
        EXPECT_EQ(textOf(cards[i], "orderAmount"), QString::fromUtf8(expected[i].amount));
        EXPECT_EQ(textOf(cards[i], "orderCreated"), expected[i].created);
    }

    auto* state = qvariant_cast<OrderHistoryState*>(
        ui.item(QStringLiteral("page:orderHistory"))->property("state"));
    ASSERT_TRUE(state);
    // Watching the state's signal shows which order would be opened without needing a detail page
    // to navigate to.
    QSignalSpy opened(state, &OrderHistoryState::openDetail);
    ui.click(cards[2]); // no trade number: nothing opens
    EXPECT_EQ(opened.size(), 0);
    ui.click(cards[1]);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("T2"));

    // A failed reload shows the error state although the earlier list is still held.
    ui.click(ui.item(QStringLiteral("ordersRefresh")));
    ASSERT_TRUE(waitShown("ordersError"));
    EXPECT_FALSE(shown("ordersList"));
    EXPECT_EQ(state->held().size(), 4);
    EXPECT_FALSE(ui.item(QStringLiteral("ordersError"))->property("error").toString().isEmpty());

    ui.click(ui.item(QStringLiteral("loadRetry")));
    // The count matters as well as the visibility: the state still held four orders after the
    // failure, so a count of one shows that the retry's answer has arrived.
    ASSERT_TRUE(waitUntil([&] { return shown("ordersList") && state->held().size() == 1; }));
    EXPECT_EQ(textOf(cardsOf(ui, "ordersList", 1).value(0), "orderStatus"),
              QStringLiteral("Cancelled"));
    ui.unload();
}

TEST_F(OrderPagesTest, APendingOrderClosesAfterTheConfirmationAndShowsItsNewStatus) {
    book.add(QStringLiteral("P1"), 0);
    QQuickItem* page = openDetail("P1");
    ASSERT_TRUE(page);
    EXPECT_EQ(textOf(page, "statusLabel"), QStringLiteral("Pending"));
    EXPECT_EQ(textOf(page, "statusAmount"), QStringLiteral("Order amount: ¥30.00"));
    // The figure of a detail line is a text item named "value" inside the line, so the name is
    // looked up within that line and not across the page.
    const auto line = [&](const char* name) {
        return textOf(ui.item(QString::fromLatin1(name)), "value");
    };
    EXPECT_EQ(line("linePlan"), QStringLiteral("Pro"));
    EXPECT_EQ(line("lineOrderNo"), QStringLiteral("P1"));
    EXPECT_EQ(line("lineCreated"), created("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(line("linePeriod"), QStringLiteral("Monthly"));
    EXPECT_EQ(line("lineActualPay"), QStringLiteral("¥30.00"));
    // This order has neither fee nor discount, and such lines are hidden rather than shown with a
    // zero.
    EXPECT_FALSE(shown("lineFee"));
    EXPECT_FALSE(shown("lineDiscount"));
    ASSERT_TRUE(shown("closeBar"));

    auto* state = qvariant_cast<OrderDetailState*>(page->property("state"));
    ASSERT_TRUE(state);
    // The signal carries whether the close succeeded and a message. The spy counts across the
    // attempts below: the refused close is the first, the accepted one the second.
    QSignalSpy closes(state, &OrderDetailState::closeFinished);

    // "Back" leaves the order as it is.
    ui.click(ui.item(QStringLiteral("closeOrder")));
    ASSERT_TRUE(waitShown("closeBack"));
    answer("closeBack");
    // The dialog has to be gone before the next attempt, or its buttons could be mistaken for
    // those of the dialog opened next.
    ASSERT_TRUE(waitUntil([&] { return !shown("closeBack"); }));
    EXPECT_TRUE(book.cancelled.isEmpty());

    // A cancel the panel refuses leaves the page as it was.
    book.failingCancels << QStringLiteral("P1");
    ui.click(ui.item(QStringLiteral("closeOrder")));
    ASSERT_TRUE(waitShown("closeConfirm"));
    answer("closeConfirm");
    ASSERT_TRUE(waitUntil([&] { return closes.size() == 1; }));
    EXPECT_FALSE(closes.last().at(0).toBool());
    EXPECT_FALSE(closes.last().at(1).toString().isEmpty());
    EXPECT_EQ(textOf(page, "statusLabel"), QStringLiteral("Pending"));
    EXPECT_TRUE(shown("closeBar"));

    book.failingCancels.clear();
    ui.click(ui.item(QStringLiteral("closeOrder")));
    ASSERT_TRUE(waitShown("closeConfirm"));
    answer("closeConfirm");
    // Waits for both, because the signal alone doesn't prove that the page already shows the new
    // status.
    ASSERT_TRUE(waitUntil([&] {
        return closes.size() == 2 && textOf(page, "statusLabel") == QStringLiteral("Cancelled");
    }));
    EXPECT_TRUE(closes.last().at(0).toBool());
    // One entry, although the close was confirmed twice: the refused attempt is not recorded as
    // cancelled.
    EXPECT_EQ(book.cancelled, QStringList{QStringLiteral("P1")});
    EXPECT_FALSE(shown("closeBar"));
    ui.unload();
}

TEST_F(OrderPagesTest, TheDetailOfAnOffsetOrderAndOfAFailedLoad) {
    book.add(QStringLiteral("O1"), 4);
    QQuickItem* page = openDetail("O1");
    ASSERT_TRUE(page);
    // The detail page words an offset order as unknown, yet its colour stays the green of the
    // offset tone. The text and the colour are chosen separately.
    EXPECT_EQ(textOf(page, "statusLabel"), QStringLiteral("Unknown Status"));
    EXPECT_EQ(page->property("toneColor").value<QColor>(), QColor(QStringLiteral("#43a047")));
    EXPECT_FALSE(shown("closeBar"));
    ui.unload();

    // An order the panel does not know: the error state, and a retry asks again.
    ASSERT_TRUE(openDetail("NOPE", "orderError"));
    EXPECT_FALSE(shown("closeBar"));
    book.add(QStringLiteral("NOPE"), 3);
    ui.click(ui.item(QStringLiteral("loadRetry")));
    ASSERT_TRUE(waitShown("orderShown"));
    EXPECT_EQ(textOf(ui.item(QStringLiteral("page:orderDetail")), "statusLabel"),
              QStringLiteral("Completed"));
    ui.unload();
}

TEST_F(OrderPagesTest, TheDetailFiguresShowEachReductionAndTheFeeOnlyAboveZero) {
    struct Case {
        qint64 total, handling, balance, discount;
        const char* amount;
        const char* fee;
        const char* balanceText;
        const char* discountText;
    };
    // The fee is added to the amount: 1500 + 200 = 1700 cents, ¥17.00. The balance and the
    // discount are not taken off it: with 250 and 300 beside a total of 1000 the amount stays
    // ¥10.00 and each reduction gets its own text. A zero gives an empty text.
    const Case cases[] = {
        {1500, 0, 0, 0, "¥15.00", "", "", ""},
        {1500, 200, 0, 0, "¥17.00", "+¥2.00", "", ""},
        {1000, 0, 250, 300, "¥10.00", "", "-¥2.50", "-¥3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        DomainOrder order;
        order.tradeNo = QStringLiteral("F1");
        order.status = OrderStatus::completed;
        order.totalAmount = Money::cny(c.total);
        order.handlingAmount = Money::cny(c.handling);
        order.balanceAmount = Money::cny(c.balance);
        order.discountAmount = Money::cny(c.discount);
        OrderPagesSource source;
        // A lambda coroutine reads its captures from the closure and not from its own frame, so
        // the closure has to live until the task ends. The order is captured by value because it
        // is local to this round of the loop.
        source.orderDetail = [order](QString) -> QCoro::Task<DomainOrder> {
            co_return DomainOrder(order);
        };
        OrderDetailState state(source, QStringLiteral("F1"));
        state.loadOrder();
        // loadOrder is not awaited, so the texts are read only once the state reports its body as
        // shown.
        ASSERT_TRUE(waitUntil([&] { return state.body() == OrderDetailState::Body::Shown; }));
        EXPECT_EQ(state.amountText(), QString::fromUtf8(c.amount));
        EXPECT_EQ(state.feeText(), QString::fromUtf8(c.fee));
        EXPECT_EQ(state.balanceText(), QString::fromUtf8(c.balanceText));
        EXPECT_EQ(state.discountText(), QString::fromUtf8(c.discountText));
        // The order is completed, and a completed order can't be closed.
        EXPECT_FALSE(state.canClose());
    }
}
