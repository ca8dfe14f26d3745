/*
 * Feeds the order history and order detail pages. OrderPages picks a source of three asynchronous
 * calls, hands a copy to a new state object, ties that object's life to its owner and starts the
 * first load. A load raises the loading flag, awaits the source in a detached coroutine, then
 * stores either the result or the failure's text and emits changed, on which the page reads its
 * properties again. The coroutine holds the state through a QPointer, since a page can close while
 * its request is still running.
 */
#include "panel/commerce/order_pages.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "panel/commerce/order_api.h"
#include "panel/net/panel_errors.h"

#include <QJSEngine>
#include <stdexcept>

namespace norvane::panel {

namespace {

// One source for the whole process, built on first use and shared by every OrderPages object.
OrderPagesSource& appSource() {
    static OrderPagesSource source;
    return source;
}

QString timeText(const std::optional<QDateTime>& time, const char* pattern) {
    return time ? time->toLocalTime().toString(QLatin1String(pattern)) : QString();
}

// "-¥2.00" / "+¥2.00" for an amount above 0, else nothing.
QString signedAmount(const Money& money, QChar sign) {
    return money.amount > 0 ? sign + moneyText(money.amount) : QString();
}

// Wraps a typed getter so that the list model can read any role as a QVariant.
template <typename R> shell::RowRole<OrderRow> role(const char* name, R read) {
    return {name, [read](const OrderRow& row) { return QVariant(read(row)); }};
}

template <typename T> void own(T* made, QObject* owner) {
    // A parentless object returned to QML from an invokable method would otherwise belong to the
    // JavaScript engine, whose garbage collector could delete it under an open page.
    QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
    // deleteLater waits for the event loop, so a slot still running on the object can finish.
    // Without an owner nothing is connected, and ending the object's life is left to the caller.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, made, &QObject::deleteLater);
}

} // namespace

OrderPagesSource OrderPagesSource::over(RepositorySource repository) {
    OrderPagesSource out;
    // The captured repository source is used only before the first suspension; afterwards the
    // coroutine works from locals in its own frame. The local shared pointer keeps the repository
    // alive through the second await.
    out.fetchOrders = [repository]() -> QCoro::Task<QList<DomainOrder>> {
        auto opening = repository();
        const std::shared_ptr<OrdersRepository> orders = co_await std::move(opening);
        auto reading = orders->fetchOrders();
        co_return co_await std::move(reading);
    };
    // The trade number is taken by value, so it lives in the coroutine's frame while the
    // repository is being opened.
    out.orderDetail = [repository](QString tradeNo) -> QCoro::Task<DomainOrder> {
        auto opening = repository();
        const std::shared_ptr<OrdersRepository> orders = co_await std::move(opening);
        auto reading = orders->getOrderDetail(std::move(tradeNo));
        co_return co_await std::move(reading);
    };
    out.cancelOrder = [repository](QString tradeNo) -> QCoro::Task<> {
        auto opening = repository();
        const std::shared_ptr<OrdersRepository> orders = co_await std::move(opening);
        auto cancelling = orders->cancelOrder(std::move(tradeNo));
        co_await std::move(cancelling);
    };
    return out;
}

OrderRow OrderRow::from(int index, const DomainOrder& order) {
    OrderRow row;
    row.index = index;
    row.tradeNo = order.tradeNo;
    row.planName = order.planName.value_or(QString());
    const OrderLabel period = orderPeriodLabel(order);
    row.periodKey = period.key;
    row.periodText = period.text;
    // False asks for the list's wording, in which offset has its own label.
    row.statusKey = orderStatusKey(order.status, false);
    row.tone = orderStatusTone(order.status);
    row.amountText = orderAmountText(order);
    row.createdText = timeText(order.createdAt, "yyyy-MM-dd HH:mm");
    return row;
}

// Rows are keyed by their position and not by trade number, which may be empty.
OrderHistoryState::OrderHistoryState(OrderPagesSource source, QObject* parent)
    : QObject(parent), m_source(std::move(source)),
      m_rows([](const OrderRow& row) { return row.index; },
             {role("tradeNo", [](const OrderRow& r) { return r.tradeNo; }),
              role("planName", [](const OrderRow& r) { return r.planName; }),
              role("periodKey", [](const OrderRow& r) { return r.periodKey; }),
              role("periodText", [](const OrderRow& r) { return r.periodText; }),
              role("statusKey", [](const OrderRow& r) { return r.statusKey; }),
              role("tone", [](const OrderRow& r) { return r.tone; }),
              role("amountText", [](const OrderRow& r) { return r.amountText; }),
              role("createdText", [](const OrderRow& r) { return r.createdText; })}) {}

OrderHistoryState::Body OrderHistoryState::body() const {
    if (m_loading)
        return Body::Progress;
    if (m_error)
        return Body::Failed;
    return m_orders.isEmpty() ? Body::Empty : Body::List;
}

void OrderHistoryState::loadOrders() {
    // Orders and rows of an earlier load stay in place; body() reports Progress over them until
    // the answer arrives.
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();
    // Captures nothing on purpose: the closure is gone once loadOrders returns, while parameters
    // are kept in the coroutine's frame and last across the await.
    auto loading = [](QPointer<OrderHistoryState> self, OrderPagesSource source) -> QCoro::Task<> {
        std::optional<QList<DomainOrder>> loaded;
        QString failure;
        try {
            // The call itself sits inside the try as well: with no source set, the empty
            // std::function throws here and the load ends as Failed.
            auto reading = source.fetchOrders();
            loaded = co_await std::move(reading);
        } catch (...) {
            failure = foundation::describeError(std::current_exception());
        }
        // The page may have closed during the await, so the state is touched only if it still
        // exists.
        if (!self)
            co_return;
        if (loaded) {
            self->m_orders = std::move(*loaded);
            QList<OrderRow> rows;
            // Row i is built from order i, which is what lets tap() use a row number as an index
            // into m_orders.
            for (qsizetype i = 0; i < self->m_orders.size(); ++i)
                rows << OrderRow::from(int(i), self->m_orders[i]);
            self->m_rows.setRows(std::move(rows));
        } else {
            self->m_error = failure;
        }
        // Falls only after the orders or the error are in place, so the changed signal below
        // announces a finished result.
        self->m_loading = false;
        Q_EMIT self->changed();
    };
    foundation::runDetached(loading(this, m_source), QStringLiteral("OrderHistoryPage.load"));
}

void OrderHistoryState::tap(int row) {
    // The row number comes from outside, so its range is checked before the list is indexed; with
    // 3 orders, 0 to 2 pass.
    if (row < 0 || row >= m_orders.size() || m_orders[row].tradeNo.isEmpty())
        return;
    Q_EMIT openDetail(m_orders[row].tradeNo);
}

OrderDetailState::OrderDetailState(OrderPagesSource source, QString tradeNo, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_tradeNo(std::move(tradeNo)) {}

// After a failed reload the earlier order is still held, but the error is tested first and the
// page shows Failed.
OrderDetailState::Body OrderDetailState::body() const {
    if (m_loading)
        return Body::Progress;
    if (m_error)
        return Body::Failed;
    return m_order ? Body::Shown : Body::NotFound;
}

// True asks for the detail page's wording, in which offset reads as unknown.
QString OrderDetailState::statusKey() const {
    return m_order ? orderStatusKey(m_order->status, true) : QString();
}

QString OrderDetailState::tone() const {
    return m_order ? orderStatusTone(m_order->status) : QString();
}

QString OrderDetailState::statusIcon() const {
    if (!m_order)
        return {};
    switch (m_order->status) {
    case OrderStatus::pending:
        return QStringLiteral("payment");
    case OrderStatus::processing:
    case OrderStatus::completed:
        return QStringLiteral("check_circle");
    // Takes in cancelled, offset and unknown.
    default:
        return QStringLiteral("cancel");
    }
}

QString OrderDetailState::amountText() const {
    return m_order ? orderAmountText(*m_order) : QString();
}

QString OrderDetailState::planName() const {
    return m_order ? m_order->planName.value_or(QString()) : QString();
}

QString OrderDetailState::createdText() const {
    return m_order ? timeText(m_order->createdAt, "yyyy-MM-dd HH:mm:ss") : QString();
}

QString OrderDetailState::periodKey() const {
    return m_order ? orderPeriodLabel(*m_order).key : QString();
}

QString OrderDetailState::periodText() const {
    return m_order ? orderPeriodLabel(*m_order).text : QString();
}

QString OrderDetailState::discountText() const {
    return m_order ? signedAmount(m_order->discountAmount, u'-') : QString();
}

QString OrderDetailState::balanceText() const {
    return m_order ? signedAmount(m_order->balanceAmount, u'-') : QString();
}

QString OrderDetailState::feeText() const {
    return m_order ? signedAmount(m_order->handlingAmount, u'+') : QString();
}

bool OrderDetailState::canClose() const {
    // During a reload the earlier order is still held, so the loading flag is what keeps this
    // false until the new status is known.
    return !m_loading && m_order && m_order->status == OrderStatus::pending;
}

void OrderDetailState::loadOrder() {
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();
    // Takes all it needs as parameters, for the same reason as the coroutine in
    // OrderHistoryState::loadOrders.
    auto loading = [](QPointer<OrderDetailState> self, OrderPagesSource source,
                      QString tradeNo) -> QCoro::Task<> {
        std::optional<DomainOrder> loaded;
        QString failure;
        try {
            auto reading = source.orderDetail(std::move(tradeNo));
            loaded = co_await std::move(reading);
        } catch (...) {
            failure = foundation::describeError(std::current_exception());
        }
        if (!self)
            co_return;
        // loaded is empty only when the call threw, and failure then holds the text. The earlier
        // order is kept in that case.
        if (loaded)
            self->m_order = std::move(loaded);
        else
            self->m_error = failure;
        self->m_loading = false;
        Q_EMIT self->changed();
    };
    foundation::runDetached(loading(this, m_source, m_tradeNo),
                            QStringLiteral("OrderDetailPage.load"));
}

void OrderDetailState::closeOrder() {
    auto closing = [](QPointer<OrderDetailState> self, OrderPagesSource source,
                      QString tradeNo) -> QCoro::Task<> {
        QString failure;
        bool ok = false;
        try {
            auto cancelling = source.cancelOrder(std::move(tradeNo));
            co_await std::move(cancelling);
            // Reached only when the await did not throw.
            ok = true;
        } catch (...) {
            failure = foundation::describeError(std::current_exception());
        }
        if (!self)
            co_return;
        // Goes out before the reload starts. After a failure there is no reload, and the order
        // shown stays as it was.
        Q_EMIT self->closeFinished(ok, failure);
        if (ok)
            self->loadOrder();
    };
    foundation::runDetached(closing(this, m_source, m_tradeNo),
                            QStringLiteral("OrderDetailPage.close"));
}

OrderPages::OrderPages(QObject* parent) : QObject(parent) {}

OrderPages::~OrderPages() = default;

// The QML engine calls this to make the singleton and owns the object it gets.
OrderPages* OrderPages::create(QQmlEngine*, QJSEngine*) {
    return new OrderPages(nullptr);
}

// States already open keep the copy they were given; only pages opened later use the new source.
void OrderPages::setAppSource(OrderPagesSource source) {
    appSource() = std::move(source);
}

OrderPagesSource OrderPages::source() const {
    // A source counts as set once its fetchOrders is, and the app's source wins even after
    // preview() was called.
    return appSource() ? appSource() : m_preview;
}

OrderHistoryState* OrderPages::openHistory(QObject* owner) {
    auto* made = new OrderHistoryState(source());
    own(made, owner);
    made->loadOrders();
    return made;
}

OrderDetailState* OrderPages::openDetail(QObject* owner, const QString& tradeNo) {
    auto* made = new OrderDetailState(source(), tradeNo);
    own(made, owner);
    made->loadOrder();
    return made;
}

// Decodes the answer once and keeps the outcome in the three preview calls. A decoding error does
// not leave this method: it replaces the given error and is raised by later calls instead. For
// example, {"data":[{}]} decodes as a list but fails in DomainOrder::from, as the order has no
// trade number or plan id.
void OrderPages::preview(const QString& answer, const QString& error) {
    QList<DomainOrder> orders;
    QString failure = error;
    try {
        const OrderResponse response = OrderResponse::fromJson(
            Json::parse(answer.isEmpty() ? R"({"data":[]})" : answer.toStdString()));
        for (const Order& order : response.data)
            orders << DomainOrder::from(OrderModel::from(order));
    } catch (...) {
        failure = foundation::describeError(std::current_exception());
    }
    // Held by value in each call below, so it stays valid after preview() returns. It throws
    // inside the coroutine, and the failure thus arrives through the await, like one from the
    // repository.
    auto fail = [failure] {
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
    };
    m_preview.fetchOrders = [orders, fail]() -> QCoro::Task<QList<DomainOrder>> {
        fail();
        co_return QList<DomainOrder>(orders);
    };
    m_preview.orderDetail = [orders, fail](QString tradeNo) -> QCoro::Task<DomainOrder> {
        fail();
        for (const DomainOrder& order : orders)
            if (order.tradeNo == tradeNo)
                co_return DomainOrder(order);
        throw BackendFailure::service();
    };
    // Leaves the preview's orders as they are, so the reload after a close shows the same status
    // again.
    m_preview.cancelOrder = [fail](QString) -> QCoro::Task<> {
        fail();
        co_return;
    };
}

} // namespace norvane::panel
