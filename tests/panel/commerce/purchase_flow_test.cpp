/*
 * Runs whole purchases against a scripted order book and checks what a user would notice: overlay
 * steps, messages, dialogs, the opened page and the copied link. The fixture joins the waiting
 * overlay and the flow through callbacks that write into its own fields. A test sets
 * book.checkoutAnswer, calls buy, then changes an order's status and moves the fake clock to let
 * the polling go on. The PurchaseAmounts table stands apart and needs no fixture.
 */
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_overlay_view.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/purchase_flow.h"

#include "commerce_test_support.h"
#include "order_book.h"

#include "shell/qml_fixture.h"
#include "support/fake_clipboard.h"
#include "support/fake_url_opener.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

const QString orderPath = OrderBook::path;

// The checkout answer with a payment page, its type beside the envelope's data.
HttpAnswer paymentPage(const char* url) {
    // Type 1 has the flow open data as a page; the QR case further down sends type 0 and ends in
    // an error.
    return HttpAnswer::json(
        nlohmann::ordered_json{{"status", "success"}, {"type", 1}, {"data", url}}.dump().c_str());
}

class PurchaseFlowTest : public PaymentTest {
protected:
    // Waits until the payment method is listed, because a purchase without one ends in an error. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        startPayment(Json::array({Json{{"id", 7}, {"name", "Alipay"}}}));
        ASSERT_TRUE(
            waitUntil([&] { return !scope.read(availablePaymentMethodsProvider).isEmpty(); }));
        // The payment is passed as a getter, so each call sees the fixture's current object. The
        // last option subscribes to the return to the foreground: it keeps the callback and
        // returns the function that drops it, so foreground is empty once the overlay has
        // cancelled.
        overlay = std::make_unique<PaymentWaitingManager>(PaymentWaitingManager::Options{
            scope, [this] { return payment; },
            [this](std::function<void()> resumed) {
                foreground = std::move(resumed);
                return std::function<void()>([this] { foreground = nullptr; });
            }});
        // Adds a step only when it differs from the one before. The null check covers teardown:
        // unique_ptr::reset clears the pointer before it deletes the object, so a late notice from
        // the destructor finds overlay empty.
        overlay->changed = [this] {
            if (overlay && overlay->shown() && (steps.isEmpty() || steps.last() != overlay->step()))
                steps.append(overlay->step());
        };
        // The callbacks are matched by position. Errors and successes share one signature, as do
        // the last two, so a swap would still compile.
        flow = PurchaseFlow::create({scope, payment, *overlay, clipboard, opener, &clock,
                                     [this](const QString& text) { errors.append(text); },
                                     [this](const QString& text) { successes.append(text); },
                                     [this](QList<DomainPaymentMethod> offered)
                                         -> QCoro::Task<std::optional<DomainPaymentMethod>> {
                                         ++dialogs;
                                         // A negative choice plays the user who dismisses the
                                         // dialog. Other values index the offered list and must
                                         // lie inside it.
                                         if (dialogChoice < 0)
                                             co_return std::nullopt;
                                         co_return DomainPaymentMethod(offered.at(dialogChoice));
                                     },
                                     [this] { ++plansShown; }, [this] { ++pageClosed; }});
    }
    void TearDown() override {
        // The flow goes first because it was given a reference to the overlay.
        flow.reset();
        overlay.reset();
        PaymentTest::TearDown();
    }
    void methods(Json list) {
        setMethods(std::move(list));
        await(payment->loadPaymentMethods());
    }
    // With a payment page, the task ends once the page is open, not when the order is paid, so
    // tests find the overlay and the polling still active afterwards.
    void buy(PurchaseRequest request) { drive(flow->purchase(std::move(request))); }
    static PurchaseRequest request(qint64 price = 3000, std::optional<qint64> balance = {}) {
        return PurchaseRequest{
            3, QStringLiteral("month_price"), std::nullopt, std::nullopt, price, balance};
    }

    FakeClipboard clipboard;
    FakeUrlOpener opener;
    std::function<void()> foreground;
    int dialogs = 0, dialogChoice = 0, plansShown = 0, pageClosed = 0;
    QStringList errors, successes;
    QList<PaymentStep> steps;
    std::unique_ptr<PaymentWaitingManager> overlay;
    std::shared_ptr<PurchaseFlow> flow;
};

} // namespace

TEST(PurchaseAmounts, CouponAndBalanceComeOffThePrice) {
    // The expected values are price, part taken from the balance, and rest to pay. A coupon is the
    // new price, not a discount: 2000 replaces 3000, a balance of 500 comes off and 1500 remains.
    // A coupon of 0 makes the order free, unlike an empty one. The balance is held between 0 and
    // the price, so 5000 uses only 3000 and -500 uses nothing.
    const struct {
        const char* name;
        std::optional<qint64> coupon, balance;
        PurchaseAmounts expected;
    } cases[] = {
        {"part paid by balance", {}, 1250, {3000, 1250, 1750}},
        {"balance covers all", {}, 5000, {3000, 3000, 0}},
        {"no balance", {}, {}, {3000, 0, 3000}},
        {"zero balance", {}, 0, {3000, 0, 3000}},
        {"negative balance", {}, -500, {3000, 0, 3000}},
        {"coupon price", 2000, 500, {2000, 500, 1500}},
        {"free by coupon", 0, {}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PurchaseAmounts::of(
                      {3, QStringLiteral("month_price"), std::nullopt, c.coupon, 3000, c.balance}),
                  c.expected);
    }
}

TEST_F(PurchaseFlowTest, APaymentPageIsOpenedAndPolledUntilPaid) {
    book.add(QStringLiteral("OLD"), 1); // processing elsewhere: survives the sweep
    book.checkoutAnswer = paymentPage("https://pay.example/o/N1?sig=s3cr3t");
    buy(request());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(book.status.value(QStringLiteral("OLD")), 1);
    EXPECT_EQ(clipboard.written,
              QStringList{QStringLiteral("https://pay.example/o/N1?sig=s3cr3t")});
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().host(), QStringLiteral("pay.example"));
    // cancelingOrders comes back after createOrder. The recorder merges only equal neighbours, so
    // both visits stay in the list.
    EXPECT_EQ(steps, (QList<PaymentStep>{PaymentStep::cancelingOrders, PaymentStep::createOrder,
                                         PaymentStep::cancelingOrders, PaymentStep::loadingPayment,
                                         PaymentStep::verifyPayment, PaymentStep::waitingPayment}));
    EXPECT_EQ(overlay->tradeNo(), QStringLiteral("N1"));
    EXPECT_TRUE(payment->polling());

    // Back in the foreground: one check at once.
    ASSERT_TRUE(waitUntil([&] { return callsTo("detail") == 2; }));
    const qsizetype before = callsTo("detail");
    ASSERT_TRUE(foreground);
    foreground();
    ASSERT_TRUE(waitUntil([&] { return callsTo("detail") > before; }));

    book.status[QStringLiteral("N1")] = 3;
    clock.advance(3s);
    // The overlay goes first and the plans follow 500 ms later; requiring plansShown == 0 here
    // proves that order.
    ASSERT_TRUE(waitUntil([&] { return plansShown == 0 && !overlay->shown(); }));
    EXPECT_EQ(successes, QStringList{QStringLiteral("🎉 Payment successful!")});
    clock.advance(500ms);
    EXPECT_EQ(plansShown, 1);
    // Once from the check, once from the page's success action.
    ASSERT_TRUE(waitUntil([&] { return refreshes == 2; }));
    EXPECT_FALSE(payment->polling());
    EXPECT_EQ(pageClosed, 0);
}

TEST_F(PurchaseFlowTest, TheOverlayAsTheUserSeesIt) {
    QmlFixture qml;
    ASSERT_TRUE(qml.load("import Norvane.Panel.Commerce\nPaymentWaitingOverlay {}"));
    QQuickItem* shown = qml.item(QStringLiteral("paymentWaitingOverlay"));
    ASSERT_TRUE(shown);
    // As in the app, the window's overlay is there before the panel's services build its view.
    PaymentOverlayView view(*overlay);
    CommerceScreens::setAppOverlay(&view);
    EXPECT_FALSE(shown->isVisible());

    book.checkoutAnswer = paymentPage("https://pay.example/o/1");
    buy(request());
    qml.settle();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(qml.item(QStringLiteral("overlayTitle"))->property("text").toString(),
              QStringLiteral("Waiting for payment completion"));
    EXPECT_TRUE(qml.item(QStringLiteral("overlayMessage"))
                    ->property("text")
                    .toString()
                    .startsWith(u"支付页面已打开"));
    EXPECT_FALSE(qml.item(QStringLiteral("confirm"))->isVisible());
    ASSERT_TRUE(payment->polling());

    qml.click(qml.item(QStringLiteral("handleLater")));
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(payment->polling());
    EXPECT_EQ(pageClosed, 1);
    // The view is a local object, so the pointer to it is withdrawn before it goes out of scope.
    CommerceScreens::setAppOverlay(nullptr);
}

TEST_F(PurchaseFlowTest, HandleLaterStopsTheWait) {
    book.checkoutAnswer = paymentPage("https://pay.example/o/1");
    buy(request());
    ASSERT_TRUE(payment->polling());
    // The order read back at its creation, then the poll's first check.
    ASSERT_TRUE(waitUntil([&] { return callsTo("detail") == 2; }));
    overlay->close();
    EXPECT_FALSE(payment->polling());
    EXPECT_FALSE(overlay->shown());
    EXPECT_EQ(pageClosed, 1);
    ASSERT_FALSE(foreground); // no overlay: the foreground checks nothing
    const qsizetype before = callsTo("detail");
    clock.advance(9s);
    // Waits for something that must not happen, so the short limit keeps a passing run quick.
    EXPECT_FALSE(waitUntil([&] { return callsTo("detail") > before; }, 200));

    // A payment that the panel ends closes the overlay and the page without a message.
    buy(request());
    ASSERT_TRUE(payment->polling());
    book.status[QStringLiteral("N2")] = 2;
    clock.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return !overlay->shown(); }));
    EXPECT_EQ(pageClosed, 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PurchaseFlowTest, TheBalancePaysWithoutADialog) {
    methods(Json::array({Json{{"id", 7}, {"name", "Alipay"}}, Json{{"id", 8}, {"name", "Card"}}}));
    // 5000 covers the price of 3000, so nothing is left for a payment method and the dialog is
    // skipped although two are offered.
    buy(request(3000, 5000));
    EXPECT_EQ(dialogs, 0);
    // Checkout still has to name a method: the first one goes out, its numeric id turned into
    // text.
    EXPECT_EQ(*f.panel.callsTo(orderPath + QStringLiteral("checkout")).last().body,
              (Json{{"trade_no", "N1"}, {"method", "7"}}));
    EXPECT_FALSE(overlay->shown());
    EXPECT_EQ(successes, QStringList{QStringLiteral("🎉 Payment successful!")});
    EXPECT_EQ(plansShown, 0);
    clock.advance(500ms);
    EXPECT_EQ(plansShown, 1);
    // One refresh, against two in the polled run, where the status check adds its own.
    ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(PurchaseFlowTest, FailuresEndTheRunWithTheirMessage) {
    const struct {
        const char* name;
        HttpAnswer checkout;
        const char* error;
    } cases[] = {
        {"QR content", HttpAnswer::json(R"({"status":"success","type":0,"data":"qr-text"})"),
         "操作失败: Exception: 支付失败: 该支付方式暂不支持在当前页面完成"},
        {"checkout refused", FakePanel::failure(400, QStringLiteral("订单已过期")),
         "操作失败: Exception: 支付失败: 支付请求返回空结果"},
        {"plain http page", paymentPage("http://pay.example/o/1"),
         "打开支付页面失败: Exception: 无法打开支付链接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        book.checkoutAnswer = c.checkout;
        buy(request());
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.error)});
        EXPECT_FALSE(overlay->shown());
        EXPECT_FALSE(payment->polling());
    }
    // The plain http page is refused before anything is copied, so it leaves no trace on the
    // clipboard.
    EXPECT_TRUE(clipboard.written.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());

    // The browser cannot open the page: the link is on the clipboard all the same.
    errors.clear();
    opener.able = false;
    book.checkoutAnswer = paymentPage("https://pay.example/o/2");
    buy(request());
    // The message equals that of the plain http page; the clipboard tells the two failures apart.
    EXPECT_EQ(errors, QStringList{QStringLiteral("打开支付页面失败: Exception: 无法打开支付链接")});
    EXPECT_EQ(clipboard.written, QStringList{QStringLiteral("https://pay.example/o/2")});

    // No period, no methods, and a cancelled dialog.
    errors.clear();
    PurchaseRequest none = request();
    none.period.reset();
    buy(none);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Please select payment period")});
    // It takes two methods to bring up the dialog. The count of 1 below covers the whole test, so
    // it also proves that the runs with a single method did not ask.
    methods(Json::array({Json{{"id", 7}, {"name", "A"}}, Json{{"id", 8}, {"name", "B"}}}));
    errors.clear();
    dialogChoice = -1;
    buy(request());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(overlay->shown());
    methods(Json::array());
    buy(request());
    EXPECT_EQ(errors, QStringList{QStringLiteral("操作失败: Exception: 暂无可用的支付方式")});
}

TEST_F(PurchaseFlowTest, APageClosedDuringTheRunShowsNothing) {
    // The task is started but not awaited, so unmount falls in the middle of the run.
    TaskProbe<void> probe(flow->purchase(request()));
    flow->unmount();
    ASSERT_TRUE(waitUntil([&] {
        // The run's pauses wait on the fake clock, so each look at the condition has to move it.
        clock.advance(100ms);
        return probe.done();
    }));
    // Unmounting silences the run but does not cancel it: the order is still created.
    EXPECT_EQ(book.saved, 1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(successes.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}
