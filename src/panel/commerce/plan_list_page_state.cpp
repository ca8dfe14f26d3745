/*
 * Backs the plans page: copies the load state and the visible plans out of their providers, turns
 * the plans into card maps and keeps the purchase state of the selected plan. The listeners
 * replace the copies and emit viewChanged, and plans() builds the cards anew when read. Buying
 * looks the plan up by id in the copy, then either embeds a purchase state on the wide page or
 * hands the plan to the router. Unset actions are skipped.
 */
#include "panel/commerce/plan_list_page_state.h"

#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"
#include "l10n/text_choosers.h"
#include "panel/commerce/plan_cards.h"
#include "panel/commerce/plan_list_controller.h"

#include <QColor>
#include <QUrl>
#include <QUrlQuery>

namespace norvane::panel {

std::optional<qint64> planIdQuery(const QString& location) {
    const QUrlQuery query(QUrl(location).query());
    if (!query.hasQueryItem(QStringLiteral("planId")))
        return std::nullopt;
    // A present but empty or non-numeric value fails the conversion, so "planId=" and "planId=abc"
    // count as absent.
    bool ok = false;
    const qint64 id = query.queryItemValue(QStringLiteral("planId")).toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

PlanPurchasePageState* PlanPurchasePages::make(const DomainPlan& plan, bool embedded,
                                               QObject* owner) {
    return new PlanPurchasePageState(m_scope, m_guard, plan, embedded, m_services, owner);
}

PlanPurchasePageState* PlanPurchasePages::open(const QVariant& plan, QObject* owner) {
    // Without an owner nobody would delete the new state, so none is made.
    if (!isPlanRecord(plan) || !owner)
        return nullptr;
    return make(plan.value<DomainPlan>(), false, owner);
}

PlanListPageState::PlanListPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                     Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_actions(std::move(actions)) {
    m_follow.push_back(scope.listen(
        commerceLoadStateProvider,
        [this](const auto&, const CommerceLoadState& next) {
            m_load = next;
            Q_EMIT viewChanged();
        },
        true));
    m_follow.push_back(scope.listen(
        planListProvider,
        [this](const auto&, const QList<DomainPlan>& next) {
            m_plans = next;
            Q_EMIT viewChanged();
        },
        true));
}

PlanListPageState::~PlanListPageState() = default;

QVariantList PlanListPageState::plans() const {
    const auto texts = l10n::AppTexts::placeholder();
    QVariantList cards;
    for (const DomainPlan& plan : m_plans) {
        QVariantList features;
        for (const PlanFeature& row : planFeatures(plan.description))
            features.append(QVariantMap{
                {QStringLiteral("icon"), row.icon},
                {QStringLiteral("feature"), row.feature},
                {QStringLiteral("color"),
                 row.color ? QColor::fromRgba(*row.color).name(QColor::HexArgb) : QString()},
            });
        cards.append(QVariantMap{
            {QStringLiteral("id"), plan.id},
            {QStringLiteral("name"), plan.name},
            {QStringLiteral("hasPrice"), planHasPrice(plan)},
            {QStringLiteral("priceText"), planFromPriceText(plan)},
            {QStringLiteral("trafficText"),
             texts->xboardTraffic() + QStringLiteral(": ") +
                 l10n::formatTrafficGigabytes(quotaGigabytes(plan.transferQuota))},
            {QStringLiteral("speedText"),
             texts->xboardSpeedLimit() + QStringLiteral(": ") +
                 planCardSpeed(plan).value_or(texts->xboardUnlimited())},
            {QStringLiteral("features"), features},
        });
    }
    return cards;
}

std::optional<qint64> PlanListPageState::selectedPlanId() const {
    // The selection has no field of its own: it is whatever plan the embedded purchase state
    // holds.
    return m_purchase ? std::optional(m_purchase->plan().id) : std::nullopt;
}

void PlanListPageState::opened() {
    // Each page instance starts without a selection and reads its query once.
    clearSelection();
    // Detached, so the lookup below does not wait for it: a plan that arrives later is not
    // selected.
    if (m_actions.refreshIfStale)
        foundation::runDetached(m_actions.refreshIfStale(),
                                QStringLiteral("PlanListController.refreshIfStale"));
    const std::optional<qint64> wanted =
        m_actions.location ? planIdQuery(m_actions.location()) : std::nullopt;
    if (!wanted)
        return;
    for (const DomainPlan& plan : m_plans)
        if (plan.id == *wanted) {
            select(plan);
            return;
        }
}

void PlanListPageState::refresh() {
    if (m_actions.refresh)
        foundation::runDetached(m_actions.refresh(), QStringLiteral("PlanListController.refresh"));
}

void PlanListPageState::buy(qint64 planId, bool wide) {
    for (const DomainPlan& plan : m_plans) {
        // An id that has left the list since the card was drawn matches nothing, and the press has
        // no effect.
        if (plan.id != planId)
            continue;
        if (wide)
            select(plan);
        else if (m_actions.pushPurchase)
            m_actions.pushPurchase(plan);
        return;
    }
}

void PlanListPageState::select(const DomainPlan& plan) {
    if (!m_actions.purchases)
        return;
    // The new state exists before the old one is released, so m_purchase passes straight from one
    // to the other and views see a single change without a null between.
    PlanPurchasePageState* next = m_actions.purchases->make(plan, true, this);
    // Queued, because closeEmbedded is emitted from inside the purchase state's own flow; the slot
    // runs after that call stack has unwound.
    connect(next, &PlanPurchasePageState::closeEmbedded, this, &PlanListPageState::clearSelection,
            Qt::QueuedConnection);
    if (m_purchase)
        m_purchase->deleteLater();
    m_purchase = next;
    Q_EMIT purchaseChanged();
}

void PlanListPageState::clearSelection() {
    // Without a selection there is no signal either, so opened() can call this on a fresh page
    // without waking the views.
    if (!m_purchase)
        return;
    // deleteLater leaves the object alive until control is back in the event loop, so views can
    // let go of it on purchaseChanged first.
    m_purchase->deleteLater();
    m_purchase = nullptr;
    Q_EMIT purchaseChanged();
}

QVariant PlanListPageState::planRecord(qint64 planId) const {
    // The QVariant holds a copy, which stays valid when a reload replaces the list;
    // PlanPurchasePages::open takes such a value.
    for (const DomainPlan& plan : m_plans)
        if (plan.id == planId)
            return QVariant::fromValue(plan);
    return {};
}

void PlanListPageState::back() {
    if (m_actions.back)
        m_actions.back();
}

} // namespace norvane::panel
