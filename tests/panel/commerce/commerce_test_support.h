/*
 * Shared ground for the commerce tests: a fixture that signs in to a fake panel and stacks the
 * plan, order and coupon services on one HTTP service. The helpers build plan JSON and turn a
 * throw into a value: thrownBy captures it, and caught narrows it to one type so that a test can
 * read its fields.
 */
#pragma once

#include "app/state/panel_states.h"
#include "foundation/async/clock.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/order_api.h"
#include "panel/commerce/plan_api.h"
#include "panel/net/panel_errors.h"
#include "panel_http_fixture.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

namespace norvane::test {

template <typename E> std::optional<E> caught(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// An empty pointer means that run finished without throwing.
template <typename F> std::exception_ptr thrownBy(F run) {
    try {
        run();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

inline void setSignedIn(foundation::ContainerScope& scope, bool signedIn) {
    scope.set(app::xboardAuthStateProvider, app::PanelSignInState{signedIn, true, {}, {}});
}

// A plan object of the panel's list with the required fields.
inline nlohmann::ordered_json planJson(qint64 id, nlohmann::ordered_json more = {}) {
    nlohmann::ordered_json plan{{"id", id},
                                {"group_id", 1},
                                {"transfer_enable", 100},
                                {"name", "Plan " + std::to_string(id)},
                                {"show", 1}};
    // update replaces keys that exist, so more can override a default as well as add prices. The
    // default argument is a null JSON value, on which update would throw.
    if (more.is_object())
        plan.update(more);
    return plan;
}

// The commerce services over a fake panel with a signed-in token.
class CommerceTest : public ::testing::Test {
protected:
    CommerceTest() {
        f.commit();
        f.signIn();
        auto http = f.service();
        plans = std::make_shared<panel::PlanService>(std::make_shared<panel::PlanApi>(http));
        repository = std::make_shared<panel::OrdersRepository>(
            std::make_shared<panel::OrderService>(std::make_shared<panel::OrderApi>(http),
                                                  std::make_shared<panel::CouponApi>(http)),
            sourceOf(plans));
    }

    template <typename T>
    static std::function<QCoro::Task<std::shared_ptr<T>>()> sourceOf(std::shared_ptr<T> value) {
        return [value]() -> QCoro::Task<std::shared_ptr<T>> {
            co_return std::shared_ptr<T>(value); // a copy (GCC 12)
        };
    }

    // Members are destroyed in reverse order, so the services go before the fixture they were
    // built on, and members of derived classes that point to clock go before the clock.
    PanelHttpFixture f;
    foundation::FakeClock clock;
    foundation::ContainerScope scope;
    std::shared_ptr<panel::PlanService> plans;
    std::shared_ptr<panel::OrdersRepository> repository;
};

} // namespace norvane::test
