#pragma once

#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/plan_purchase_page_state.h"
#include "panel/commerce/plan_records.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The "planId" query of a plans location ("/plans?planId=3"); none when absent or not an
// integer.
[[nodiscard]] std::optional<qint64> planIdQuery(const QString& location);

// Makes the purchase page's state of a plan, for its route or embedded in the wide plans page.
class PlanPurchasePages final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the purchase page")
    Q_DISABLE_COPY_MOVE(PlanPurchasePages)

public:
    PlanPurchasePages(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                      PurchaseServices services, QObject* parent = nullptr)
        : QObject(parent), m_scope(scope), m_guard(guard), m_services(std::move(services)) {}

    // A state owned by `owner`; null when the value is not a plan.
    [[nodiscard]] PlanPurchasePageState* make(const DomainPlan& plan, bool embedded,
                                              QObject* owner);
    // The route's page: its navigation value and the page item that owns the state.
    Q_INVOKABLE norvane::panel::PlanPurchasePageState* open(const QVariant& plan, QObject* owner);

private:
    foundation::ContainerScope& m_scope;
    shell::SafeRunner& m_guard;
    PurchaseServices m_services;
};

// The plans page's state: the visible plans as cards, the load state, and the plan whose
// purchase page the wide layout shows in place of the list.
class PlanListPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(PlanListPageState)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY viewChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY viewChanged)
    Q_PROPERTY(QVariantList plans READ plans NOTIFY viewChanged)
    // The embedded purchase page's state while a plan is selected, else null.
    Q_PROPERTY(norvane::panel::PlanPurchasePageState* purchase READ purchase NOTIFY purchaseChanged)

public:
    struct Actions {
        std::function<QCoro::Task<>()> refreshIfStale;
        std::function<QCoro::Task<>()> refresh;
        // The router's current location, with its query.
        std::function<QString()> location;
        // Pushes "/plans/purchase" with the plan.
        std::function<void(const DomainPlan&)> pushPurchase;
        // The narrow page's back: back when the router can, else home.
        std::function<void()> back;
        PlanPurchasePages* purchases = nullptr;
    };

    PlanListPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                      QObject* parent = nullptr);
    ~PlanListPageState() override;

    [[nodiscard]] bool isLoading() const { return m_load.isLoading; }
    [[nodiscard]] QString errorMessage() const { return m_load.errorMessage.value_or(QString()); }
    [[nodiscard]] bool hasError() const { return m_load.errorMessage.has_value(); }
    // Each card: id, name, hasPrice, priceText, trafficText, speedText, features (icon,
    // feature, color as "#AARRGGBB" or empty).
    [[nodiscard]] QVariantList plans() const;
    [[nodiscard]] PlanPurchasePageState* purchase() const { return m_purchase; }
    [[nodiscard]] std::optional<qint64> selectedPlanId() const;

    // A new page instance after its first frame: the stale refresh, then the "planId" query
    // once against the list as it stands.
    Q_INVOKABLE void opened();
    // Pull to refresh and Retry.
    Q_INVOKABLE void refresh();
    // "Buy Now": the wide page shows the purchase page in place of the list, the narrow one
    // pushes its route.
    Q_INVOKABLE void buy(qint64 planId, bool wide);
    // The wide page's back arrow.
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void back();
    // The listed plan with the id as a navigation value; an invalid value when none is.
    Q_INVOKABLE QVariant planRecord(qint64 planId) const;

Q_SIGNALS:
    void viewChanged();
    void purchaseChanged();

private:
    void select(const DomainPlan& plan);

    Actions m_actions;
    CommerceLoadState m_load;
    QList<DomainPlan> m_plans;
    // Owned; a replaced one goes later, after the views that show it.
    QPointer<PlanPurchasePageState> m_purchase;
    std::vector<foundation::Subscription> m_follow;
};

} // namespace norvane::panel
