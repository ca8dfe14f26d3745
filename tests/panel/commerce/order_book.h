#pragma once

#include "commerce_test_support.h"
#include "panel/commerce/payment_controller.h"

#include "support/task_driver.h"

#include <QMap>
#include <QStringList>
#include <chrono>

namespace norvane::test {

// The panel's orders as a small state machine behind the fake panel's order routes: save makes
// a pending order, cancel cancels a pending one, detail and fetch read the book, checkout answers
// what the test scripted. Codes are the panel's (0 pending, 1 processing, 2 cancelled,
// 3 completed).
class OrderBook {
public:
    using Json = nlohmann::ordered_json;
    static inline const QString path = QStringLiteral("/api/v1/user/order/");

    QMap<QString, int> status;  // trade number -> panel code
    QStringList listed;         // the order list's order
    QStringList cancelled;      // cancel requests that succeeded
    QStringList failingCancels; // trade numbers whose cancel answers 500
    // Codes that the detail route gives in turn before the book's own (then the book is set).
    QMap<QString, QList<int>> detailScript;
    HttpAnswer checkoutAnswer = FakePanel::success(Json{{"type", -1}, {"data", true}});
    int saved = 0;

    void add(const QString& tradeNo, int code) {
        status[tradeNo] = code;
        listed.append(tradeNo);
    }

    OrderBook() = default;
    OrderBook(const OrderBook&) = delete;
    OrderBook& operator=(const OrderBook&) = delete;
    // The panel outlives the book in a test's teardown, and a poll still running then reaches it.
    ~OrderBook() { *m_alive = false; }

    void install(FakePanel& panel) {
        const QString base = path;
        const auto route = [&panel, alive = m_alive](const QString& name,
                                                     FakePanel::Handler handler) {
            panel.on(name, [alive, handler = std::move(handler)](const PanelCall& call) {
                return *alive ? handler(call) : HttpAnswer::withStatus(503);
            });
        };
        route(QStringLiteral("GET ") + base + QStringLiteral("fetch"), [this](const PanelCall&) {
            Json list = Json::array();
            for (const QString& tradeNo : listed)
                list.push_back(order(tradeNo));
            return FakePanel::success(list);
        });
        route(QStringLiteral("GET ") + base + QStringLiteral("detail"),
              [this](const PanelCall& call) {
                  const QString tradeNo =
                      QString::fromStdString(call.params.value("trade_no", std::string()));
                  if (!status.contains(tradeNo))
                      return FakePanel::failure(400, QStringLiteral("订单不存在"));
                  QList<int>& script = detailScript[tradeNo];
                  if (!script.isEmpty()) {
                      const int next = script.takeFirst();
                      if (next < 0)
                          return HttpAnswer::withStatus(500);
                      status[tradeNo] = next;
                  }
                  return FakePanel::success(order(tradeNo));
              });
        route(QStringLiteral("POST ") + base + QStringLiteral("cancel"),
              [this](const PanelCall& call) {
                  const QString tradeNo =
                      QString::fromStdString(call.body->value("trade_no", std::string()));
                  if (failingCancels.contains(tradeNo))
                      return FakePanel::failure(500, QStringLiteral("稍后再试"));
                  if (status.value(tradeNo, -1) != 0)
                      return FakePanel::failure(400, QStringLiteral("只可以取消待支付订单"));
                  status[tradeNo] = 2;
                  cancelled.append(tradeNo);
                  return FakePanel::success(true);
              });
        route(QStringLiteral("POST ") + base + QStringLiteral("save"), [this](const PanelCall&) {
            const QString tradeNo = QStringLiteral("N%1").arg(++saved);
            add(tradeNo, 0);
            return FakePanel::success(tradeNo.toStdString());
        });
        route(QStringLiteral("POST ") + base + QStringLiteral("checkout"),
              [this](const PanelCall&) { return checkoutAnswer; });
    }

    [[nodiscard]] Json order(const QString& tradeNo) const {
        return Json{{"plan_id", 3},
                    {"trade_no", tradeNo.toStdString()},
                    {"total_amount", 3000},
                    {"period", "month_price"},
                    {"status", status.value(tradeNo)},
                    {"created_at", 1700000000},
                    {"plan", {{"id", 3}, {"name", "Pro"}}}};
    }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A signed-in payment controller over the order book; each completed payment's refresh counts.
class PaymentTest : public CommerceTest {
protected:
    void startPayment(nlohmann::ordered_json methods = nlohmann::ordered_json::array()) {
        setMethods(std::move(methods));
        book.install(f.panel);
        setSignedIn(scope, true);
        payment = panel::PaymentController::create(
            {scope, sourceOf(repository), &clock, [this] { return countRefresh(); }});
        clock.flush();
        // The load the sign-in starts holds the controller until it ends: a test that signs
        // out at once would leave it running into the teardown, suspended past the panel.
        EXPECT_TRUE(waitUntil([&] { return payment.use_count() == 1; }));
    }
    void TearDown() override {
        if (payment)
            payment->dispose();
    }
    void setMethods(nlohmann::ordered_json list) {
        f.panel.on(QStringLiteral("GET ") + OrderBook::path + QStringLiteral("getPaymentMethod"),
                   FakePanel::success(std::move(list)));
    }
    qsizetype callsTo(const char* call) {
        return f.panel.callsTo(OrderBook::path + QString::fromLatin1(call)).size();
    }
    // Runs a task to its end, moving virtual time along for its waits.
    template <typename T> T drive(QCoro::Task<T>&& task) {
        TaskProbe<T> probe(std::move(task));
        EXPECT_TRUE(waitUntil([&] {
            clock.advance(std::chrono::milliseconds(100));
            return probe.done();
        }));
        return probe.get();
    }

    OrderBook book;
    int refreshes = 0;
    std::shared_ptr<panel::PaymentController> payment;

private:
    QCoro::Task<> countRefresh() {
        ++refreshes;
        co_return;
    }
};

} // namespace norvane::test
