#pragma once

#include "shell/color/color_scheme.h"
#include "shell/layout/shell_types.h"

#include "foundation/state/container_scope.h"

#include <QProperty>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace norvane::shell {

// One value of the app's state as the shell's facades see it. In the app it is a container of
// the app's state (whose write follows the mirror rule); in tests and the shot tool a property
// of its own. Reading it inside a binding records the dependency.
template <typename T> struct StateSlot {
    std::function<T()> read;
    std::function<void(const T&)> write;
    std::shared_ptr<void> keepAlive; // what must live while the slot is used

    // A value of its own, starting at `initial`.
    static StateSlot local(T initial) {
        auto property = std::make_shared<QProperty<T>>(std::move(initial));
        return {[property] { return property->value(); },
                [property](const T& value) { property->setValue(value); }, property};
    }
};

// A container as a slot: the value converted both ways, the container held alive while the slot
// lives; a write goes through the scope's set (the mirror rule).
template <typename T, typename P, typename ToShell, typename ToApp>
StateSlot<T> containerSlot(foundation::ContainerScope& scope, const P& provider, ToShell toShell,
                           ToApp toApp) {
    auto& container = scope.get(provider);
    auto hold = std::make_shared<foundation::Subscription>(scope.hold(provider));
    return {[&container, toShell] { return T(toShell(container.value())); },
            [&scope, &provider, toApp](const T& value) { scope.set(provider, toApp(value)); },
            hold};
}
template <typename T, typename P>
StateSlot<T> containerSlot(foundation::ContainerScope& scope, const P& provider) {
    auto same = [](const auto& value) { return value; };
    return containerSlot<T>(scope, provider, same, same);
}

// The values of the app's state that the shell shows and writes.
struct ShellStateSlots {
    StateSlot<QSizeF> viewSize;
    StateSlot<qreal> sideWidth;
    StateSlot<int> sortNum;
    StateSlot<PageLabel> pageLabel;
    StateSlot<std::optional<qint64>> runTime; // ms since the proxy started; none while stopped
    StateSlot<int> checkIpNum;
    StateSlot<color::Brightness> brightness;

    // Values of their own with the state's start values.
    [[nodiscard]] static ShellStateSlots local();
};

} // namespace norvane::shell
