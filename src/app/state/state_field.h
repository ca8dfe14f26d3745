#pragma once

#include "app/state/global_state_holder.h"
#include "foundation/state/container_scope.h"

#include <QList>
#include <memory>

// How a field of the global records becomes a container mirroring it.
namespace norvane::app::detail {

// The value a container holds for a field: collections as shared immutable objects, so that
// another object counts as a change; everything else as it is.
template <typename F> struct Held {
    using type = F;
    static const F& out(const F& field) { return field; }
    static F in(F value) { return value; }
};
template <typename T> struct Held<foundation::Shared<T>> {
    using type = std::shared_ptr<const T>;
    static type out(const foundation::Shared<T>& field) { return field.ptr(); }
    static foundation::Shared<T> in(type value) { return foundation::Shared<T>(std::move(value)); }
};
template <typename T> struct Held<QList<T>> {
    using type = std::shared_ptr<const QList<T>>;
    static type out(const QList<T>& field) { return std::make_shared<const QList<T>>(field); }
    static QList<T> in(const type& value) { return value ? *value : QList<T>{}; }
};

template <typename F> using HeldType = typename Held<F>::type;

template <typename F>
foundation::ValueProvider<HeldType<F>> appStateField(const char* name, F AppState::*field) {
    return {QString::fromLatin1(name),
            [field](foundation::ContainerScope&) -> HeldType<F> {
                return Held<F>::out(globalState().appState().*field);
            },
            [field](const HeldType<F>& value) {
                globalState().mirrorAppState(field, Held<F>::in(value));
            }};
}

template <typename F>
foundation::ValueProvider<HeldType<F>> configField(const char* name, F core::Config::*field) {
    return {QString::fromLatin1(name),
            [field](foundation::ContainerScope&) -> HeldType<F> {
                return Held<F>::out(globalState().config().*field);
            },
            [field](const HeldType<F>& value) {
                globalState().mirrorConfig(field, Held<F>::in(value));
            }};
}

} // namespace norvane::app::detail
