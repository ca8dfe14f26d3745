#pragma once

#include "panel/commerce/plan_records.h"

#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class XBoardHttpService;

// GET /api/v1/user/plan/fetch through the panel HTTP service.
class PlanApi {
public:
    explicit PlanApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}
    // The plans of the answer's data, none without data. Every failure is a PanelApiException;
    // one that is not (an unreadable plan) becomes API_ERROR "获取套餐列表失败: " + its text.
    [[nodiscard]] QCoro::Task<std::optional<QList<Plan>>> fetchPlans();

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

class PlanService {
public:
    explicit PlanService(std::shared_ptr<PlanApi> api) : m_api(std::move(api)) {}
    [[nodiscard]] QCoro::Task<QList<PlanModel>> fetchPlans();
    // Asks for the whole list again and answers the plan with that id, or none.
    [[nodiscard]] QCoro::Task<std::optional<PlanModel>> fetchPlanById(qint64 id);

private:
    std::shared_ptr<PlanApi> m_api;
};

// Raises only BackendFailure.
class CatalogRepository {
public:
    explicit CatalogRepository(std::shared_ptr<PlanService> service)
        : m_service(std::move(service)) {}
    [[nodiscard]] QCoro::Task<QList<CatalogPlan>> fetchPlans();

private:
    std::shared_ptr<PlanService> m_service;
};

} // namespace norvane::panel
