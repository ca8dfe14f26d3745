/*
 * Builds and releases the managers of the ready app from one factory slot per layer. Mounting runs
 * the factories from the highest index down and stores what they return; unmounting clears the
 * slots from index 0 up. Each step is guarded on its own, and the mounted flag makes repeated
 * calls harmless.
 */
#include "shell/router/ready_layers.h"

#include "foundation/errors/unhandled.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>

using namespace Qt::StringLiterals;

namespace norvane::shell {

// nameOf() reads its names from this list; a layer missing here would be logged as "?".
BOOST_DESCRIBE_ENUM(ReadyLayer, connectivity, core, appState, proxy, hotkey, tray, window)

ReadyLayers::~ReadyLayers() {
    unmount();
}

// A manager already held stays until unmount, even when its factory is replaced.
void ReadyLayers::set(ReadyLayer layer, Factory factory) {
    m_factories[size_t(layer)] = std::move(factory);
}

void ReadyLayers::mount() {
    if (m_mounted)
        return;
    // Set before the factories run, so a mount() called from inside one returns at once.
    m_mounted = true;
    // Runs from window (6) down to connectivity (0), so the enum's order decides the build order.
    for (int i = readyLayerCount - 1; i >= 0; --i) {
        const Factory& factory = m_factories[size_t(i)];
        if (!factory)
            continue;
        foundation::guarded(u"ReadyLayers.mount "_s + nameOf(ReadyLayer(i)),
                            [&] { m_held[size_t(i)] = factory(); });
    }
}

void ReadyLayers::unmount() {
    if (!m_mounted)
        return;
    m_mounted = false;
    for (int i = 0; i < readyLayerCount; ++i) {
        // A manager's destructor must not take the others with it.
        foundation::guarded(u"ReadyLayers.unmount "_s + nameOf(ReadyLayer(i)),
                            [&] { m_held[size_t(i)].reset(); });
    }
}

bool ReadyLayers::holds(ReadyLayer layer) const {
    // False also for a mounted layer whose factory is empty or failed.
    return m_held[size_t(layer)] != nullptr;
}

QString ReadyLayers::nameOf(ReadyLayer layer) {
    return QString::fromLatin1(boost::describe::enum_to_string(layer, "?"));
}

ReadyLayers::Factory connectivityLayer(std::function<system::ConnectivitySource*()> source,
                                       std::shared_ptr<ConnectivityActions> actions,
                                       foundation::KeyedTaskRunner* runner) {
    return [source = std::move(source), actions = std::move(actions),
            runner]() -> std::shared_ptr<void> {
        auto handler = [actions](system::ConnectivityReport kinds) {
            return handleConnectivityChange(std::move(kinds), actions);
        };
        // The source is asked for at each mount, not when the factory is made. The
        // shared_ptr<void> still destroys the manager as its real type.
        return std::make_shared<system::ConnectivityManager>(source(), handler, runner);
    };
}

} // namespace norvane::shell
