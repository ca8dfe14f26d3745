#pragma once

#include "foundation/state/container_scope.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace norvane::system {

// What a watcher here needs of a state container: its value now and its changes, each change
// as (previous, next). Subscribing gives the function that ends the subscription.
template <typename T> struct StateFeed {
    using Listener = std::function<void(const T& previous, const T& next)>;
    using Unsubscribe = std::function<void()>;

    std::function<T()> current;
    std::function<Unsubscribe(Listener)> subscribe;
};

// The feed of one provider's container in a scope. The scope and the provider (a global
// definition) must outlive the feed; a subscription holds the container alive until it ends.
template <typename Provider>
[[nodiscard]] auto feedOf(foundation::ContainerScope& scope, const Provider& provider) {
    using T = decltype(scope.read(provider));
    using Feed = StateFeed<T>;
    Feed feed;
    feed.current = [&scope, &provider] { return scope.read(provider); };
    feed.subscribe = [&scope, &provider](typename Feed::Listener listener) ->
        typename Feed::Unsubscribe {
            auto subscription = std::make_shared<foundation::Subscription>(scope.listen(
                provider,
                [listener = std::move(listener)](const std::optional<T>& previous, const T& next) {
                    if (previous)
                        listener(*previous, next);
                }));
            return [subscription] { subscription->cancel(); };
        };
    return feed;
}

// A feed of what `map` makes of another feed's value. Every change of the source is passed on,
// also one that maps to an equal value: the listener decides what counts as a change.
template <typename T, typename F> [[nodiscard]] auto mapFeed(StateFeed<T> source, F map) {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    StateFeed<U> feed;
    feed.current = [source, map] { return map(source.current()); };
    feed.subscribe = [source, map](typename StateFeed<U>::Listener listener) {
        return source.subscribe(
            [map, listener = std::move(listener)](const T& previous, const T& next) {
                listener(map(previous), map(next));
            });
    };
    return feed;
}

} // namespace norvane::system
