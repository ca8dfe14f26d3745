#pragma once

#include <functional>

namespace norvane::system {

// What a watcher here needs of a state container: its value now and its changes, each change
// as (previous, next). Subscribing gives the function that ends the subscription.
template <typename T> struct StateFeed {
    using Listener = std::function<void(const T& previous, const T& next)>;
    using Unsubscribe = std::function<void()>;

    std::function<T()> current;
    std::function<Unsubscribe(Listener)> subscribe;
};

} // namespace norvane::system
