/*
 * Loads the plan catalogue and publishes it through providers: the whole catalogue, its visible
 * part and the load state. Signing in starts a load and signing out empties the three. A load goes
 * from the repository source through the repository to the providers, and a failure on that way
 * ends up in the load state rather than as an exception for the caller. The controller must live
 * in a shared_ptr, since its coroutines call shared_from_this.
 */
#include "panel/commerce/plan_list_controller.h"

#include "app/state/panel_states.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "panel/commerce/plan_api.h"
#include "panel/commerce/sign_in_follower.h"

#include <chrono>

namespace norvane::panel {

const foundation::ValueProvider<CommerceLoadState> commerceLoadStateProvider{
    QStringLiteral("commerceLoadStateProvider"),
    [](foundation::ContainerScope&) { return CommerceLoadState{}; },
    {},
    true};

const foundation::ValueProvider<QList<DomainPlan>> planListProvider{
    QStringLiteral("planListProvider"),
    [](foundation::ContainerScope&) { return QList<DomainPlan>{}; },
    {},
    true};

const foundation::ValueProvider<QList<CatalogPlan>> catalogPlansProvider{
    QStringLiteral("catalogPlansProvider"),
    [](foundation::ContainerScope&) { return QList<CatalogPlan>{}; },
    {},
    true};

namespace {
std::optional<CatalogPlan> planWithId(const QList<CatalogPlan>& plans, const QString& id) {
    for (const CatalogPlan& plan : plans)
        if (plan.id == id)
            return plan;
    return std::nullopt;
}
} // namespace

// The lookup reads just the catalogue; the visible list is watched so that a change of it also
// runs the lookup again.
const foundation::ProviderFamily<foundation::DerivedProvider<std::optional<CatalogPlan>>, QString>
    planByIdProvider{QStringLiteral("planByIdProvider"), [](const QString& id) {
                         return foundation::DerivedProvider<std::optional<CatalogPlan>>{
                             {}, [id](foundation::Watch& watch) {
                                 (void)watch(planListProvider);
                                 return planWithId(watch(catalogPlansProvider), id);
                             }};
                     }};

PlanListController::PlanListController(Options options)
    : m_scope(options.scope), m_repository(std::move(options.repository)),
      m_clock(options.clock ? *options.clock : foundation::Clock::current()) {}

std::shared_ptr<PlanListController> PlanListController::create(Options options) {
    std::shared_ptr<PlanListController> controller(new PlanListController(std::move(options)));
    // The follower needs the finished shared_ptr, so it is set up here and not in the constructor.
    controller->m_signIn = followSignIn<PlanListController>(
        controller->m_scope, controller, {}, [](PlanListController& self) { self.clear(); },
        [](PlanListController& self) {
            foundation::runDetached(self.loadPlans(),
                                    QStringLiteral("PlanListController.loadPlans"));
        });
    return controller;
}

QCoro::Task<> PlanListController::loadPlans() {
    // Keeps the controller, and with it the log and the clock reference, alive until the load
    // ends, even if its owner drops it during an await.
    auto self = shared_from_this();
    auto& scope = m_scope;
    if (!scope.read(app::xboardAuthStateProvider).authenticated) {
        scope.set(planListProvider, QList<DomainPlan>{});
        scope.set(commerceLoadStateProvider,
                  CommerceLoadState{false, QStringLiteral("请先登录"), std::nullopt});
        co_return;
    }
    // Writing the whole record also drops lastUpdated. If the load then fails, no time is left and
    // the next refreshIfStale loads again.
    scope.set(commerceLoadStateProvider, CommerceLoadState{true, std::nullopt, std::nullopt});
    m_log.info(QStringLiteral("开始加载套餐列表..."));
    m_log.info(QStringLiteral("开始加载套餐列表..."));
    try {
        auto opening = m_repository();
        const std::shared_ptr<CatalogRepository> repository = co_await std::move(opening);
        auto fetching = repository->fetchPlans();
        QList<CatalogPlan> catalogue = co_await std::move(fetching);
        // Taken before the catalogue is moved away. The catalogue is then published first and the
        // load state last, so a listener of either later provider finds the matching catalogue in
        // place.
        const QList<DomainPlan> visible = visiblePlans(catalogue);
        scope.set(catalogPlansProvider, std::move(catalogue));
        scope.set(planListProvider, visible);
        scope.set(commerceLoadStateProvider,
                  CommerceLoadState{false, std::nullopt, self->m_clock.now()});
        m_log.info(QStringLiteral("套餐列表加载成功，共 ") + QString::number(visible.size()) +
                   QStringLiteral(" 个可见套餐"));
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.info(QStringLiteral("加载套餐列表失败: ") + text);
        scope.set(commerceLoadStateProvider, CommerceLoadState{false, text, std::nullopt});
    }
}

QCoro::Task<> PlanListController::refresh() {
    auto self = shared_from_this();
    m_log.info(QStringLiteral("刷新套餐列表..."));
    auto loading = loadPlans();
    co_await std::move(loading);
}

QCoro::Task<> PlanListController::refreshIfStale() {
    auto self = shared_from_this();
    const CommerceLoadState state = m_scope.read(commerceLoadStateProvider);
    // Whole minutes are compared: 659 seconds give 10 and are still fresh, 660 give 11 and are
    // stale.
    const bool stale = !state.lastUpdated || state.lastUpdated->secsTo(m_clock.now()) / 60 > 10;
    // A running load has cleared lastUpdated and so looks stale; isLoading is what stops a second
    // one.
    if (!stale || state.isLoading)
        co_return;
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

void PlanListController::clear() {
    m_log.info(QStringLiteral("清空套餐列表"));
    m_scope.set(catalogPlansProvider, QList<CatalogPlan>{});
    m_scope.set(planListProvider, QList<DomainPlan>{});
    // The default record has no lastUpdated, so the next refreshIfStale finds the list stale.
    m_scope.set(commerceLoadStateProvider, CommerceLoadState{});
}

std::optional<CatalogPlan> PlanListController::findCatalogPlan(const QString& id) const {
    return planWithId(m_scope.read(catalogPlansProvider), id);
}

} // namespace norvane::panel
