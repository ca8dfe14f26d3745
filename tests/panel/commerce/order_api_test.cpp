/*
 * Follows orders from the panel's JSON to the domain types, then through the repository's calls to
 * a fake panel. The record tests need no HTTP: they turn JSON into a record, a model and a domain
 * order, or a checkout answer into a payment action. The fixture tests set an answer for a route,
 * await a repository call, and examine both the result and the recorded requests. Routes can be
 * set again within a test to change the answer, while recorded calls pile up until they are
 * cleared.
 */
#include "commerce_test_support.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString orderPath = QStringLiteral("/api/v1/user/order/");

QString route(const char* method, const char* call) {
    return QString::fromLatin1(method) + u' ' + orderPath + QString::fromLatin1(call);
}

// A valid order in which a test changes just what it is about. The merge is shallow: a plan given
// in more replaces the whole plan, so {"id": 3} there leaves an order whose plan has no name.
Json orderJson(Json more = {}) {
    Json order{{"plan_id", 3},
               {"trade_no", "T100"},
               {"total_amount", 3000},
               {"period", "month_price"},
               {"status", 0},
               {"created_at", 1700000000},
               {"plan", {{"id", 3}, {"name", "Pro"}}}};
    if (more.is_object())
        order.update(more);
    return order;
}

// Runs the full chain of conversions, so a test sees the outcome of all three steps and not which
// of them decided it.
DomainOrder domainOf(const Json& json) {
    return DomainOrder::from(OrderModel::from(Order::fromJson(json)));
}

class OrderApiTest : public CommerceTest {
protected:
    QList<PanelCall> callsTo(const char* call) {
        return f.panel.callsTo(orderPath + QString::fromLatin1(call));
    }
};

} // namespace

TEST(OrderRecords, PanelStatusCodesMapOntoTheStatus) {
    struct Case {
        Json status;
        OrderStatus expected;
    };
    // The codes 0 to 4 are known, and a whole number written as 3.0 counts as 3. Other codes and
    // null become unknown, so a new panel status does not make an order unreadable.
    const Case cases[] = {
        {0, OrderStatus::pending},   {1, OrderStatus::processing},  {2, OrderStatus::cancelled},
        {3, OrderStatus::completed}, {3.0, OrderStatus::completed}, {4, OrderStatus::offset},
        {5, OrderStatus::unknown},   {-1, OrderStatus::unknown},    {nullptr, OrderStatus::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.dump());
        EXPECT_EQ(domainOf(orderJson({{"status", c.status}})).status, c.expected);
    }
    EXPECT_EQ(foundation::toText(OrderStatus::completed), QStringLiteral("OrderStatus.completed"));
}

TEST(OrderRecords, AmountsPeriodsAndPlansOfTheDomainOrder) {
    // Fractional cents are rounded on the way to the domain order: 1999.5 gives 2000.
    EXPECT_EQ(domainOf(orderJson({{"total_amount", 1999.5}})).totalAmount, Money::cny(2000));
    EXPECT_EQ(domainOf(orderJson({{"total_amount", 1998.9999999999998}})).totalAmount,
              Money::cny(1999));
    Json noAmount = orderJson();
    // A missing total counts as zero, unlike a missing trade number or plan id, which fails the
    // order.
    noAmount.erase("total_amount");
    EXPECT_EQ(domainOf(noAmount).totalAmount, Money::cny(0));

    const DomainOrder monthly = domainOf(orderJson());
    EXPECT_EQ(monthly.period, BillingPeriod::month);
    EXPECT_EQ(monthly.periodRaw, QStringLiteral("month_price"));
    EXPECT_EQ(monthly.planName, QStringLiteral("Pro"));
    // An unknown period has no enum value but keeps its raw text, so it can still be shown or
    // sent. A null plan just leaves the name out.
    const DomainOrder odd = domainOf(orderJson({{"period", "weekly"}, {"plan", nullptr}}));
    EXPECT_EQ(odd.period, std::nullopt);
    EXPECT_EQ(odd.periodRaw, QStringLiteral("weekly"));
    EXPECT_EQ(odd.planName, std::nullopt);

    // Record and model write back what they read.
    const Order order = Order::fromJson(orderJson());
    // Compares records, not JSON text, so members that are written but were absent from the input
    // do not matter.
    EXPECT_EQ(Order::fromJson(order.toJson()), order);
    EXPECT_EQ(OrderModel::from(order).toJson()["handling_amount"], nullptr);
    EXPECT_TRUE(order.toString().startsWith(u"Order(planId: 3, tradeNo: T100"));
    EXPECT_TRUE(order.toString().contains(u"orderPlan: OrderPlan(id: 3, name: Pro"));
}

TEST(OrderRecords, ValuesOfTheWrongKindFailTheOrder) {
    // Values are not converted between kinds: the text "3" is no status and the number 100 no
    // trade number. A plan without a name and a creation time of 9e18 fail as well.
    for (const Json& bad :
         {Json{{"status", "3"}}, Json{{"trade_no", 100}}, Json{{"total_amount", "3000"}},
          Json{{"plan", {{"id", 3}}}}, Json{{"created_at", 9e18}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW((void)Order::fromJson(orderJson(bad)), foundation::DecodeError);
    }
    // Through the whole chain a missing required member surfaces as a BackendFailure with a code,
    // not as the DecodeError that a value of the wrong kind raises in the record.
    for (const char* key : {"trade_no", "plan_id"}) {
        Json missing = orderJson();
        missing.erase(key);
        const auto failure = caught<BackendFailure>(thrownBy([&] { (void)domainOf(missing); }));
        ASSERT_TRUE(failure) << key;
        EXPECT_EQ(failure->code(), QStringLiteral("BE_MALFORMED"));
    }
}

TEST(OrderRecords, CheckoutAnswersReduceToPaymentActions) {
    using Kind = PaymentAction::Kind;
    struct Case {
        const char* name;
        Json answer;
        Kind kind;
    };
    // The type decides: -1 is paid, 1 opens a page and 0 is a text payment. Type and data may
    // stand at the top level or one step down, inside the data object. Data that does not fit its
    // type gives unsupported instead of an exception, so {"type": 0, "data": 5} is no text
    // payment.
    const Case cases[] = {
        {"settled", {{"type", -1}, {"data", true}}, Kind::paid},
        {"page in the data object",
         {{"data", {{"type", 1}, {"data", "https://pay.example/p?id=1"}}}},
         Kind::openUrl},
        {"text payment", {{"type", 0}, {"data", "qr-text"}}, Kind::textPayment},
        {"page that is no text",
         {{"data", {{"type", 1}, {"data", Json::object()}}}},
         Kind::unsupported},
        {"page that is no URI", {{"type", 1}, {"data", "http://exa mple/%zz"}}, Kind::unsupported},
        {"unknown type", {{"type", 2}}, Kind::unsupported},
        {"no type, text data counts as type 0", {{"data", "qr-text"}}, Kind::textPayment},
        {"type 0 with data that is no text", {{"type", 0}, {"data", 5}}, Kind::unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaymentAction::from(CheckoutResult::fromAnswer(c.answer)).kind, c.kind);
    }
    const PaymentAction page = PaymentAction::from(CheckoutResult::fromAnswer(
        Json{{"data", {{"type", 1}, {"data", "https://pay.example/p?id=1"}}}}));
    EXPECT_EQ(page.url, QUrl(QStringLiteral("https://pay.example/p?id=1")));
    // The payment page is never in a text form that reaches a log.
    EXPECT_EQ(page.toString(), QStringLiteral("PaymentAction.openUrl"));
    // A type of the wrong kind is a decoding error, while a number that is merely unknown, such as
    // 2 above, reduces to unsupported.
    EXPECT_THROW((void)CheckoutResult::fromAnswer(Json{{"type", "1"}}), foundation::DecodeError);
}

TEST_F(OrderApiTest, CreatingAnOrderSavesThenReadsItBack) {
    f.panel.on(route("POST", "save"), FakePanel::success("T100"));
    f.panel.on(route("GET", "detail"), FakePanel::success(orderJson()));
    // The arguments are coupon, period and plan id. The plan id comes as text but is sent as the
    // number 3, and the absent coupon is sent as an explicit null.
    const DomainOrder order = await(
        repository->createOrder(std::nullopt, QStringLiteral("month_price"), QStringLiteral("3")));
    EXPECT_EQ(order.tradeNo, QStringLiteral("T100"));
    EXPECT_EQ(order.totalAmount, Money::cny(3000));

    // The calls of both routes in one list show the order: the detail request needs the trade
    // number that save returns, so it must come second.
    QStringList sequence;
    for (const PanelCall& call : f.panel.calls())
        sequence << call.method + u' ' + call.path;
    EXPECT_EQ(sequence, (QStringList{route("POST", "save"), route("GET", "detail")}));
    const PanelCall save = callsTo("save").first();
    ASSERT_TRUE(save.body);
    EXPECT_EQ(*save.body,
              (Json{{"plan_id", 3}, {"period", "month_price"}, {"coupon_code", nullptr}}));
    EXPECT_EQ(callsTo("detail").first().params["trade_no"], "T100");

    // A number as the trade number is its text.
    f.panel.on(route("POST", "save"), FakePanel::success(123));
    f.panel.on(route("GET", "detail"), FakePanel::success(orderJson({{"trade_no", "123"}})));
    EXPECT_EQ(await(repository->createOrder(QStringLiteral("SAVE10"), QStringLiteral("year_price"),
                                            QStringLiteral("3")))
                  .tradeNo,
              QStringLiteral("123"));
    // The calls of the first order are still recorded, so the newest one is last.
    EXPECT_EQ(callsTo("detail").last().params["trade_no"], "123");
    EXPECT_EQ((*callsTo("save").last().body)["coupon_code"], "SAVE10");
}

TEST_F(OrderApiTest, ATradeNumberStaysOneQueryValue) {
    f.panel.on(route("GET", "detail"), FakePanel::success(orderJson({{"trade_no", "T1&x=2"}})));
    EXPECT_EQ(await(repository->getOrderDetail(QStringLiteral("T1&x=2"))).tradeNo,
              QStringLiteral("T1&x=2"));
    // Joined into the query unescaped, this value would split into trade_no=T1 and x=2. Comparing
    // the whole parameter set also catches such an extra x.
    const Json params = callsTo("detail").first().params;
    EXPECT_EQ(params, (Json{{"trade_no", "T1&x=2"}}));
}

TEST_F(OrderApiTest, FailuresOfOrderCreationAreClassified) {
    struct Case {
        const char* name;
        QString planId;
        HttpAnswer save;
        QString code;
        // How many requests may reach the panel, which shows where the creation stopped.
        int requests;
    };
    // "12a" is refused before anything is sent, hence no request. The other cases stop after save:
    // without a saved trade number there is no detail to ask for, so one request is made and not
    // two.
    const Case cases[] = {
        {"plan id that is no number", QStringLiteral("12a"), FakePanel::success("T1"),
         QStringLiteral("BE_VALIDATION"), 0},
        {"no data", QStringLiteral("3"), FakePanel::success(nullptr),
         QStringLiteral("BE_MALFORMED"), 1},
        {"refused with a failure status", QStringLiteral("3"),
         FakePanel::failure(400, QStringLiteral("该订阅已售罄")), QStringLiteral("BE_SERVICE"), 1},
        {"expired sign-in", QStringLiteral("3"), FakePanel::expiredToken(),
         QStringLiteral("BE_UNAUTHENTICATED"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so it is cleared to count one creation at a time.
        f.panel.clearCalls();
        f.panel.on(route("POST", "save"), c.save);
        const auto failure = caught<BackendFailure>(errorOf(
            repository->createOrder(std::nullopt, QStringLiteral("month_price"), c.planId)));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), c.code);
        EXPECT_EQ(f.panel.calls().size(), c.requests);
    }
    const auto invalid = caught<BackendFailure>(errorOf(repository->createOrder(
        std::nullopt, QStringLiteral("month_price"), QStringLiteral("12a"))));
    // The failure also names the argument at fault, so a caller can tell which input to mark.
    EXPECT_EQ(invalid->field(), QStringLiteral("planId"));
}

TEST_F(OrderApiTest, AFailureEnvelopeFailsAStateChangingCallWhateverTheStatus) {
    // The panel answers 200 with {"status": "fail"} or {"success": false}.
    const HttpAnswer envelopes[] = {
        FakePanel::failure(200, QStringLiteral("订单已支付")),
        HttpAnswer::json(R"({"success": false, "message": "订单已支付"})"),
    };
    struct Call {
        const char* name;
        const char* route;
        // Gives the three calls one type, though two of them return a value and cancelOrder does
        // not.
        std::function<QCoro::Task<>(OrdersRepository&)> run;
    };
    const Call calls[] = {
        {"save", "save",
         [](OrdersRepository& r) -> QCoro::Task<> {
             // Awaits the order and drops it, to fit a task without a result. The coroutine holds
             // r by reference, which is fine here because the repository outlives the awaited
             // call.
             auto creating =
                 r.createOrder(std::nullopt, QStringLiteral("month_price"), QStringLiteral("3"));
             co_await std::move(creating);
         }},
        {"cancel", "cancel",
         [](OrdersRepository& r) { return r.cancelOrder(QStringLiteral("T100")); }},
        {"checkout", "checkout",
         [](OrdersRepository& r) -> QCoro::Task<> {
             auto paying = r.checkout(QStringLiteral("1"), QStringLiteral("T100"));
             co_await std::move(paying);
         }},
    };
    for (const Call& call : calls) {
        // Three calls against two envelopes make six runs, each of which must fail although the
        // HTTP status is a success.
        for (const HttpAnswer& envelope : envelopes) {
            SCOPED_TRACE(call.name);
            f.panel.on(route("POST", call.route), envelope);
            const auto failure = caught<BackendFailure>(errorOf(call.run(*repository)));
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->code(), QStringLiteral("BE_SERVICE"));
            ASSERT_TRUE(failure->serviceMessage());
            // The panel's own words must survive at the end of the message, where text may precede
            // them.
            EXPECT_TRUE(failure->serviceMessage()->endsWith(u"订单已支付"))
                << failure->serviceMessage()->toStdString();
        }
    }
    // No detail is asked for an order the panel did not save.
    EXPECT_TRUE(callsTo("detail").isEmpty());

    // A successful envelope completes.
    f.panel.on(route("POST", "cancel"), FakePanel::success(true));
    await(repository->cancelOrder(QStringLiteral("T100")));
    EXPECT_EQ(*callsTo("cancel").last().body, (Json{{"trade_no", "T100"}}));
    f.panel.on(route("POST", "checkout"), FakePanel::success(Json{{"type", -1}, {"data", true}}));
    EXPECT_EQ(await(repository->checkout(QStringLiteral("7"), QStringLiteral("T100"))).kind,
              PaymentAction::Kind::paid);
    // The payment method comes first in the call but is a separate member here, so swapped
    // arguments would show. The id is sent as the text "7", not as a number like the plan id.
    EXPECT_EQ(*callsTo("checkout").last().body, (Json{{"trade_no", "T100"}, {"method", "7"}}));

    // The panel's usual checkout answer puts its type beside the envelope's data.
    const struct {
        // Written as raw text so that type stays beside data. Here status is the envelope's word
        // "success", not an order's code.
        const char* body;
        PaymentAction::Kind kind;
    } topLevel[] = {
        {R"({"status":"success","type":-1,"data":true})", PaymentAction::Kind::paid},
        {R"({"status":"success","type":1,"data":"https://pay.example/o/1"})",
         PaymentAction::Kind::openUrl},
        {R"({"status":"success","type":0,"data":"qr-content"})", PaymentAction::Kind::textPayment},
    };
    for (const auto& c : topLevel) {
        SCOPED_TRACE(c.body);
        f.panel.on(route("POST", "checkout"), HttpAnswer::json(c.body));
        EXPECT_EQ(await(repository->checkout(QStringLiteral("7"), QStringLiteral("T100"))).kind,
                  c.kind);
    }
}

TEST_F(OrderApiTest, OrderListsAndDetails) {
    f.panel.on(route("GET", "fetch"),
               FakePanel::success(Json::array({orderJson(), orderJson({{"trade_no", "T101"}})})));
    const QList<DomainOrder> orders = await(repository->fetchOrders());
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders.last().tradeNo, QStringLiteral("T101"));

    Json broken = orderJson();
    broken.erase("trade_no");
    // One unreadable order fails the whole list; it is not skipped, so a caller never takes a
    // shortened list for a complete one.
    f.panel.on(route("GET", "fetch"), FakePanel::success(Json::array({orderJson(), broken})));
    EXPECT_EQ(caught<BackendFailure>(errorOf(repository->fetchOrders()))->code(),
              QStringLiteral("BE_MALFORMED"));

    // Calls the API beneath the repository, where the error is still a PanelApiException and not
    // yet a BackendFailure.
    OrderApi api(f.service());
    struct Case {
        const char* name;
        HttpAnswer answer;
        const char* message;
    };
    // A missing data member and a null one are treated alike, even in an envelope that reports
    // success. The message is a fixed prefix followed by the panel's message, or by "Unknown
    // error" when it sent none.
    const Case cases[] = {
        {"no data, no message", HttpAnswer::json(R"({"status": "success"})"),
         "获取订单详情失败: Unknown error"},
        {"no data, a message", FakePanel::success(nullptr, QStringLiteral("订单不存在")),
         "获取订单详情失败: 订单不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.panel.on(route("GET", "detail"), c.answer);
        const auto error =
            caught<PanelApiException>(errorOf(api.getOrderDetail(QStringLiteral("T1"))));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), QStringLiteral("API_ERROR"));
        EXPECT_EQ(error->message(), QString::fromUtf8(c.message));
    }
}
