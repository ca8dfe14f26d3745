/*
 * Fetches the panel's plan list and reshapes it on the way up: the JSON answer becomes Plan, then
 * PlanModel, then CatalogPlan. No result is kept here, so a repeated call asks the layer below
 * again. The coroutines first copy their shared pointer into a local, which keeps that layer alive
 * across the await even if the object that was called goes away.
 */
#include "panel/commerce/plan_api.h"

#include "panel/commerce/panel_answers.h"
#include "panel/net/panel_errors.h"

namespace norvane::panel {

QCoro::Task<std::optional<QList<Plan>>> PlanApi::fetchPlans() {
    auto http = m_http;
    try {
        auto getting = http->get(QStringLiteral("/api/v1/user/plan/fetch"));
        const Json answer = co_await std::move(getting);
        co_return answers::listData<Plan>(answer, &Plan::fromJson);
    } catch (...) {
        std::rethrow_exception(
            answers::wrapped(std::current_exception(), QStringLiteral("获取套餐列表失败: ")));
    }
}

QCoro::Task<QList<PlanModel>> PlanService::fetchPlans() {
    auto api = m_api;
    auto fetching = api->fetchPlans();
    const std::optional<QList<Plan>> plans = co_await std::move(fetching);
    QList<PlanModel> models;
    // No list and an empty list end alike from here on: no models.
    for (const Plan& plan : plans.value_or(QList<Plan>{}))
        models.append(PlanModel::from(plan));
    co_return models;
}

QCoro::Task<std::optional<PlanModel>> PlanService::fetchPlanById(qint64 id) {
    auto api = m_api;
    auto fetching = api->fetchPlans();
    const std::optional<QList<Plan>> plans = co_await std::move(fetching);
    for (const Plan& plan : plans.value_or(QList<Plan>{}))
        if (plan.id == id)
            co_return PlanModel::from(plan);
    co_return std::nullopt;
}

QCoro::Task<QList<CatalogPlan>> CatalogRepository::fetchPlans() {
    auto service = m_service;
    auto converting =
        answers::convertedList<CatalogPlan>(service->fetchPlans(), &CatalogPlan::from);
    co_return co_await std::move(converting);
}

} // namespace norvane::panel
