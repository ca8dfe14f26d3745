#pragma once

#include "app/state/app_state.h"
#include "foundation/async/debouncer.h"
#include "foundation/state/container_scope.h"

#include <QObject>
#include <optional>

// The small state operations of the app controller. A set follows the mirror rule: through the
// live container, else straight into the global record.
namespace norvane::app {

void markInitialised(foundation::ContainerScope& scope);

// Replaces the provider of the same name in the held list; only while the providers container
// is alive, and only for a name the list has.
void updateProvider(foundation::ContainerScope& scope,
                    const std::optional<core::ExternalProvider>& provider);

// Buffers change by copy -> add -> set: the container sees a new object and notifies, while the
// item list stays shared with the previous buffer object.
void addRequest(foundation::ContainerScope& scope, core::TrackerInfo request);
void addCoreLog(foundation::ContainerScope& scope, core::Log log);
// Empties the shared item list, so the buffer the global record holds is emptied too.
void clearTraffics(foundation::ContainerScope& scope);
// Appends to the current log buffer in place, without notifying: observers see the line with
// the next notified change of the logs.
void addLog(core::Log log);

// Raises the IP-check counter by one after 600 ms of quiet; a burst gives one increment.
void addCheckIpNum(foundation::ContainerScope& scope, foundation::Debouncer& debouncer);

// Sets the brightness container whenever the platform's palette changes, for as long as the
// returned watcher (a child of `context`) lives.
QObject* followPlatformBrightness(foundation::ContainerScope& scope, QObject* context);

} // namespace norvane::app
