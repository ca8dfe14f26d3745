#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/plan_records.h"

#include <QDateTime>
#include <QList>
#include <boost/describe/class.hpp>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class CatalogRepository;

// The busy flag, error text and last plan-list load of the commerce screens. Every write
// replaces the whole record.
struct CommerceLoadState {
    bool isLoading = false;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> lastUpdated;
    bool operator==(const CommerceLoadState&) const = default;
};
BOOST_DESCRIBE_STRUCT(CommerceLoadState, (), (isLoading, errorMessage, lastUpdated))

extern const foundation::ValueProvider<CommerceLoadState> commerceLoadStateProvider;
// The visible plans the plan list controller loaded, in list order.
extern const foundation::ValueProvider<QList<DomainPlan>> planListProvider;
// Every plan of the last good load, visible or not.
extern const foundation::ValueProvider<QList<CatalogPlan>> catalogPlansProvider;
// The plan of the last good load with the id, visible or not; follows each load.
extern const foundation::ProviderFamily<foundation::DerivedProvider<std::optional<CatalogPlan>>,
                                        QString>
    planByIdProvider;

// Loads the plan catalogue while the user is signed in and empties it on sign-out.
class PlanListController final : public std::enable_shared_from_this<PlanListController> {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<CatalogRepository>>()>;

    struct Options {
        foundation::ContainerScope& scope;
        RepositorySource repository;
        foundation::Clock* clock = nullptr; // null: the process clock
    };
    // Starts following the sign-in state (without a call for the current one).
    [[nodiscard]] static std::shared_ptr<PlanListController> create(Options options);
    ~PlanListController() = default;
    PlanListController(const PlanListController&) = delete;
    PlanListController& operator=(const PlanListController&) = delete;

    [[nodiscard]] QCoro::Task<> loadPlans();
    [[nodiscard]] QCoro::Task<> refresh();
    // Refreshes when the last good load is more than 10 whole minutes old (or there is none)
    // and no load runs.
    [[nodiscard]] QCoro::Task<> refreshIfStale();
    void clear();
    // The plan of the last good load with that id, visible or not.
    [[nodiscard]] std::optional<CatalogPlan> findCatalogPlan(const QString& id) const;
    // Stops following the sign-in state.
    void dispose() { m_signIn.cancel(); }

private:
    explicit PlanListController(Options options);

    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
    foundation::Clock& m_clock;
    foundation::Subscription m_signIn;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_subscription_provider")};
};

} // namespace norvane::panel
