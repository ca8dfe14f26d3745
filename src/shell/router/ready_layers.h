#pragma once

#include "shell/router/connectivity_handler.h"

#include "foundation/async/keyed_task_runner.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace norvane::shell {

// The app-wide managers that the ready app places around every page, innermost first after the
// title strip: connectivity, core, app state, system proxy, hot keys, tray, window. The views
// of the frame, the transient messages and the title strip are QML; these hold no view.
enum class ReadyLayer { connectivity, core, appState, proxy, hotkey, tray, window };
inline constexpr int readyLayerCount = 7;

// Builds each manager when the ready app appears and releases it when the ready app goes.
// Outer layers come first, as nested views are set up from the outside in; they are released
// from the inside out. A layer that fails to build is logged and left out: the others, and the
// app, still come up.
class ReadyLayers {
public:
    // What a layer builds; the held object is the manager, released with the layer.
    using Factory = std::function<std::shared_ptr<void>()>;

    ReadyLayers() = default;
    ~ReadyLayers();
    ReadyLayers(const ReadyLayers&) = delete;
    ReadyLayers& operator=(const ReadyLayers&) = delete;

    // Takes effect at the next mount; an empty factory clears the layer.
    void set(ReadyLayer layer, Factory factory);
    void mount();
    void unmount();
    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] bool holds(ReadyLayer layer) const;

    [[nodiscard]] static QString nameOf(ReadyLayer layer);

private:
    std::array<Factory, readyLayerCount> m_factories;
    std::array<std::shared_ptr<void>, readyLayerCount> m_held;
    bool m_mounted = false;
};

// The connectivity layer: a manager that hands every new report of the source to the root's
// change handler under the "connectivity-manager" queue key.
[[nodiscard]] ReadyLayers::Factory
connectivityLayer(std::function<system::ConnectivitySource*()> source,
                  std::shared_ptr<ConnectivityActions> actions,
                  foundation::KeyedTaskRunner* runner = nullptr);

} // namespace norvane::shell
