#pragma once

#include "panel/commerce/order_display.h"
#include "panel/commerce/order_records.h"
#include "shell/models/keyed_list_model.h"

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

class OrdersRepository;

// What the order pages read and do; every call fails only as the repository does.
struct OrderPagesSource {
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<OrdersRepository>>()>;

    std::function<QCoro::Task<QList<DomainOrder>>()> fetchOrders;
    std::function<QCoro::Task<DomainOrder>(QString)> orderDetail;
    std::function<QCoro::Task<>(QString)> cancelOrder;

    // Each call awaits the repository first.
    [[nodiscard]] static OrderPagesSource over(RepositorySource repository);
    [[nodiscard]] explicit operator bool() const { return bool(fetchOrders); }
};

// One order as a card of the history list shows it. Empty plan and period texts fall back to
// the "Unknown Plan" and `periodKey` labels; an empty trade number cannot be opened.
struct OrderRow {
    int index = 0;
    QString tradeNo;
    QString planName;
    QString periodKey;
    QString periodText;
    QString statusKey;
    QString tone;
    QString amountText;
    QString createdText;

    [[nodiscard]] static OrderRow from(int index, const DomainOrder& order);
    bool operator==(const OrderRow&) const = default;
};

// The order history page's state for one opening: loaded when the page is made and on every
// retry or refresh.
class OrderHistoryState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through OrderPages")
    Q_DISABLE_COPY_MOVE(OrderHistoryState)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(norvane::shell::RowListModel* orders READ orders CONSTANT)

public:
    // The first that holds: loading (also over earlier orders), an error, orders, none.
    enum class Body { Progress, Failed, List, Empty };
    Q_ENUM(Body)

    explicit OrderHistoryState(OrderPagesSource source, QObject* parent = nullptr);

    [[nodiscard]] Body body() const;
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] shell::RowListModel* orders() { return &m_rows; }
    [[nodiscard]] const QList<DomainOrder>& held() const { return m_orders; }

    // Never fails: an error keeps the earlier orders.
    Q_INVOKABLE void loadOrders();
    // A card was tapped: openDetail with its trade number, nothing without one.
    Q_INVOKABLE void tap(int row);

Q_SIGNALS:
    void changed();
    void openDetail(const QString& tradeNo);

private:
    OrderPagesSource m_source;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<DomainOrder> m_orders;
    shell::KeyedListModel<OrderRow, int> m_rows;
};

// The order detail page's state for one opening over the trade number it was given.
class OrderDetailState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through OrderPages")
    Q_DISABLE_COPY_MOVE(OrderDetailState)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString tradeNo READ tradeNo CONSTANT)
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString planName READ planName NOTIFY changed)
    Q_PROPERTY(QString createdText READ createdText NOTIFY changed)
    Q_PROPERTY(QString periodKey READ periodKey NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString feeText READ feeText NOTIFY changed)
    Q_PROPERTY(bool canClose READ canClose NOTIFY changed)

public:
    // The first that holds: loading, an error, no order, the order.
    enum class Body { Progress, Failed, NotFound, Shown };
    Q_ENUM(Body)

    OrderDetailState(OrderPagesSource source, QString tradeNo, QObject* parent = nullptr);

    [[nodiscard]] Body body() const;
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString tradeNo() const { return m_tradeNo; }
    [[nodiscard]] const std::optional<DomainOrder>& order() const { return m_order; }
    [[nodiscard]] QString statusKey() const;
    [[nodiscard]] QString tone() const;
    // The icon font's name for the status: payment, check_circle or cancel.
    [[nodiscard]] QString statusIcon() const;
    [[nodiscard]] QString amountText() const;
    [[nodiscard]] QString planName() const;
    [[nodiscard]] QString createdText() const;
    [[nodiscard]] QString periodKey() const;
    [[nodiscard]] QString periodText() const;
    // "-¥2.00", "+¥2.00"; empty when the amount is not above 0 (the line is left out).
    [[nodiscard]] QString discountText() const;
    [[nodiscard]] QString balanceText() const;
    [[nodiscard]] QString feeText() const;
    // Not loading, an order, and pending.
    [[nodiscard]] bool canClose() const;

    Q_INVOKABLE void loadOrder();
    // After the user confirmed: cancels, then loads again; ends with closeFinished.
    Q_INVOKABLE void closeOrder();

Q_SIGNALS:
    void changed();
    // The close ended: the success toast, or the error toast with the failure's text.
    void closeFinished(bool ok, const QString& error);

private:
    OrderPagesSource m_source;
    QString m_tradeNo;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<DomainOrder> m_order;
};

// Where the order pages get their states: a fresh one for each opening, over the app's orders
// repository, else over the preview's orders (shots, tests).
class OrderPages final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(OrderPages)

public:
    explicit OrderPages(QObject* parent = nullptr);
    ~OrderPages() override;

    static OrderPages* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppSource(OrderPagesSource source);

    // The state of one opening, loading already; it goes once `owner` has gone.
    Q_INVOKABLE norvane::panel::OrderHistoryState* openHistory(QObject* owner);
    Q_INVOKABLE norvane::panel::OrderDetailState* openDetail(QObject* owner,
                                                             const QString& tradeNo);
    // Without the app: the orders of a panel list answer (JSON text) and, when not empty, the
    // error every load fails with.
    Q_INVOKABLE void preview(const QString& answer, const QString& error);

private:
    [[nodiscard]] OrderPagesSource source() const;

    OrderPagesSource m_preview;
};

} // namespace norvane::panel
