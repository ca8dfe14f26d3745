/*
 * Follows a payment through its stages: creating an order, checking it out, polling until it ends,
 * and cancelling orders left unpaid. An order book plays the panel and numbers the created orders
 * N1, N2 and so on; tests change its statuses to act as the user or the panel. Delays run on a
 * clock that the tests advance by hand, while waitUntil waits for the asynchronous replies.
 * Results are read from the wait state and the load state in the scope.
 */
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/plan_list_controller.h"

#include "commerce_test_support.h"
#include "order_book.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

// Route names such as save and fetch are appended directly, so the path has to end with its
// separator.
const QString orderPath = OrderBook::path;

class PaymentOrdersTest : public PaymentTest {
protected:
    void SetUp() override { startPayment(); }
    // Orders plan 3 by the month without a coupon. Creation ends only after the clock has moved a
    // second, so the task goes through `drive` and not through a plain await.
    std::optional<QString> create() {
        return drive(payment->createOrder(std::nullopt, QStringLiteral("month_price"), 3));
    }
    PaymentWaitState wait() { return scope.read(paymentWaitStateProvider); }
    CommerceLoadState load() { return scope.read(commerceLoadStateProvider); }
};

} // namespace

TEST_F(PaymentOrdersTest, SignedOutNothingIsAskedOfThePanel) {
    setSignedIn(scope, false);
    // Drops the calls made while the fixture was set up, so the final check sees just those of
    // this test.
    f.panel.clearCalls();
    EXPECT_EQ(create(), std::nullopt);
    EXPECT_EQ(load(), (CommerceLoadState{false, QStringLiteral("请先登录"), std::nullopt}));
    // Signed out, a checkout gives no action and a sweep reports zero cancelled orders, both
    // without a request.
    EXPECT_EQ(await(payment->checkout(QStringLiteral("1"), QStringLiteral("T1"))), std::nullopt);
    EXPECT_EQ(await(payment->cancelPendingOrders()), 0);
    EXPECT_TRUE(f.panel.calls().isEmpty());
}

TEST_F(PaymentOrdersTest, CreationReturnsASecondAfterTheOrderIsSaved) {
    // The probe lets the task run without blocking the test, so the state between saving and
    // returning can be examined.
    TaskProbe<std::optional<QString>> probe(
        payment->createOrder(QStringLiteral("SAVE10"), QStringLiteral("month_price"), 3));
    ASSERT_TRUE(waitUntil([&] { return wait().tradeNo.has_value(); }));
    // The trade number is already published while createOrder is still waiting, and the status is
    // idle because polling has not been started.
    EXPECT_EQ(wait(), (PaymentWaitState{false, QStringLiteral("N1"), PaymentWaitStatus::idle}));
    EXPECT_EQ(load(), CommerceLoadState{});
    const auto save = f.panel.callsTo(orderPath + QStringLiteral("save")).last();
    EXPECT_EQ(*save.body,
              (Json{{"plan_id", 3}, {"period", "month_price"}, {"coupon_code", "SAVE10"}}));
    // At 999 ms the task must still be waiting; the next millisecond completes the second.
    clock.advance(999ms);
    EXPECT_FALSE(probe.done());
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.get(), QStringLiteral("N1"));
}

TEST_F(PaymentOrdersTest, TheSweepCancelsOnlyAbandonedOrdersStillPending) {
    ASSERT_EQ(create(), QStringLiteral("N1"));
    book.status[QStringLiteral("N1")] = 1; // the user is paying it in the browser
    ASSERT_EQ(create(), QStringLiteral("N2"));
    // With its cancel refused, N2 is still pending after N3 has been created, and is left for the
    // sweep below. The refusal doesn't stop the new order.
    book.failingCancels = {QStringLiteral("N2")};
    ASSERT_EQ(create(), QStringLiteral("N3"));
    EXPECT_TRUE(book.cancelled.isEmpty());

    book.failingCancels.clear();
    book.add(QStringLiteral("F1"), 0);             // made on the panel's web site
    book.detailScript[QStringLiteral("N3")] = {3}; // paid just before the sweep
    // Of four orders one is cancelled. N1 is processing, F1 was not created through this
    // controller, and N3 turns out to be completed when its detail is read, so a listed status
    // alone is not enough to cancel. N2 is both created here and still pending.
    EXPECT_EQ(await(payment->cancelPendingOrders()), 1);
    EXPECT_EQ(book.cancelled, QStringList{QStringLiteral("N2")});
    EXPECT_EQ(book.status.value(QStringLiteral("N1")), 1);
    EXPECT_EQ(book.status.value(QStringLiteral("F1")), 0);
    EXPECT_EQ(book.status.value(QStringLiteral("N3")), 3);
    EXPECT_EQ(load(), CommerceLoadState{});

    // A list that cannot be read leaves its text, and the order is still created.
    f.panel.on(QStringLiteral("GET ") + orderPath + QStringLiteral("fetch"),
               HttpAnswer::withStatus(500));
    EXPECT_EQ(await(payment->cancelPendingOrders()), 0);
    EXPECT_EQ(load().errorMessage, QStringLiteral("BE_NETWORK"));
    EXPECT_EQ(create(), QStringLiteral("N4"));
}

TEST_F(PaymentOrdersTest, CheckoutGivesTheActionAndLeavesAFailureForTheScreens) {
    const struct {
        const char* name;
        HttpAnswer answer;
        // No kind means that the checkout is expected to fail.
        std::optional<PaymentAction::Kind> kind;
    } cases[] = {
        {"balance", HttpAnswer::json(R"({"status":"success","type":-1,"data":true})"),
         PaymentAction::Kind::paid},
        {"payment page",
         HttpAnswer::json(R"({"status":"success","type":1,"data":"https://pay.example/o/1"})"),
         PaymentAction::Kind::openUrl},
        {"QR content", HttpAnswer::json(R"({"status":"success","type":0,"data":"qr://x"})"),
         PaymentAction::Kind::textPayment},
        {"refused", FakePanel::failure(400, QStringLiteral("订单已过期")), std::nullopt},
    };
    ASSERT_EQ(create(), QStringLiteral("N1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        book.checkoutAnswer = c.answer;
        const auto action = await(payment->checkout(QStringLiteral("7"), QStringLiteral("N1")));
        // Reduces the action to its kind, so that a missing action compares equal to a row without
        // one.
        EXPECT_EQ(action ? std::optional(action->kind) : std::nullopt, c.kind);
        // Holds for the refused checkout too; a flag left set would keep the payment looking busy.
        EXPECT_FALSE(wait().isProcessing);
        EXPECT_EQ(load().errorMessage.has_value(), !c.kind.has_value());
    }
}

TEST_F(PaymentOrdersTest, ThePollRunsUntilTheOrderEnds) {
    ASSERT_EQ(create(), QStringLiteral("N1"));
    // pending, a failed read, then paid
    book.detailScript[QStringLiteral("N1")] = {0, -1, 3};
    payment->startPolling(QStringLiteral("N1"));
    EXPECT_EQ(wait().status, PaymentWaitStatus::waiting);
    ASSERT_TRUE(waitUntil([&] { return callsTo("detail") == 2; })); // creation read + first check
    // Checks are three seconds apart. This one meets the failed read, which neither ends the poll
    // nor changes the waiting status.
    clock.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return callsTo("detail") == 3; }));
    EXPECT_EQ(wait().status, PaymentWaitStatus::waiting);
    clock.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return wait().status == PaymentWaitStatus::succeeded; }));
    // Success triggers one refresh, which is waited for separately because it may follow the
    // status change.
    ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
    EXPECT_FALSE(payment->polling());
    clock.advance(9s);
    // Four reads is the full count: one at creation and three checks. The short wait is expected
    // to run out, which shows that three more intervals bring no further check.
    EXPECT_FALSE(waitUntil([&] { return callsTo("detail") > 4; }, 200));
    EXPECT_EQ(wait().tradeNo, QStringLiteral("N1"));

    const struct {
        int code;
        PaymentWaitStatus expected;
    } endings[] = {{2, PaymentWaitStatus::failed},
                   {4, PaymentWaitStatus::failed},
                   {9, PaymentWaitStatus::failed},
                   {1, PaymentWaitStatus::waiting}};
    // Cancelled, offset and unknown codes all end as failed and stop the poll. Processing, code 1,
    // keeps it waiting, so that row comes last and leaves a poll running for the dispose check
    // below.
    for (const auto& c : endings) {
        SCOPED_TRACE(c.code);
        book.status[QStringLiteral("N1")] = c.code;
        const qsizetype before = callsTo("detail");
        payment->startPolling(QStringLiteral("N1"));
        // The clock isn't moved here, so the single new read is the check made as polling starts.
        ASSERT_TRUE(waitUntil([&] { return callsTo("detail") == before + 1; }));
        ASSERT_TRUE(waitUntil([&] { return wait().status == c.expected; }));
        EXPECT_EQ(payment->polling(), c.expected == PaymentWaitStatus::waiting);
    }
    // Still one from the success above: a failed payment refreshes nothing.
    EXPECT_EQ(refreshes, 1);
    payment->dispose();
    EXPECT_FALSE(payment->polling());
}

TEST_F(PaymentOrdersTest, TheForegroundRecheckRunsOnlyWhileWaitingForAnOrder) {
    book.add(QStringLiteral("T1"), 0);
    const struct {
        const char* name;
        PaymentWaitState state;
        qsizetype checks;
    } cases[] = {
        {"succeeded", {false, QStringLiteral("T1"), PaymentWaitStatus::succeeded}, 0},
        {"waiting without an order", {false, std::nullopt, PaymentWaitStatus::waiting}, 0},
        {"waiting", {false, QStringLiteral("T1"), PaymentWaitStatus::waiting}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scope.set(paymentWaitStateProvider, c.state);
        const qsizetype before = callsTo("detail");
        payment->recheckIfWaiting();
        // A row that expects no check has to sit out its whole wait, so it gets 200 ms; the row
        // that expects one gets up to five seconds and ends as soon as it sees it.
        EXPECT_EQ(waitUntil([&] { return callsTo("detail") > before; }, c.checks ? 5000 : 200),
                  c.checks > 0);
    }
}
