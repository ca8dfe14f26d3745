#pragma once

#include "foundation/state/container_scope.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace norvane::app {

// A manager view's listener: called with (previous, next) only when the value changed under
// value equality; with fireImmediately also once now, without a previous value.
template <typename P, typename F>
[[nodiscard]] foundation::Subscription onChange(foundation::ContainerScope& scope,
                                                const P& provider, F reaction,
                                                bool fireImmediately = false) {
    return scope.listen(
        provider,
        [reaction = std::move(reaction)](const auto& previous, const auto& next) mutable {
            if (previous && *previous == next)
                return;
            reaction(previous, next);
        },
        fireImmediately);
}

} // namespace norvane::app

namespace norvane::app {

// Registers a manager view with a service (the tray, the window, the host channel) and gives
// what undoes it when the view is disposed.
using ListenerRegistration = std::function<std::function<void()>()>;

// The undo actions of a view's registrations, run when it is disposed.
class Registrations {
public:
    Registrations() = default;
    Registrations(const Registrations&) = delete;
    Registrations& operator=(const Registrations&) = delete;
    ~Registrations() {
        for (auto& undo : m_undo)
            if (undo)
                undo();
    }
    void add(const ListenerRegistration& registration) {
        if (registration)
            m_undo.push_back(registration());
    }

private:
    std::vector<std::function<void()>> m_undo;
};

} // namespace norvane::app
