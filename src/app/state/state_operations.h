#pragma once

#include "app/state/app_state.h"
#include "foundation/async/debouncer.h"
#include "foundation/state/container_scope.h"

#include <QObject>
#include <functional>
#include <optional>

// The small state operations of the app controller. A set follows the mirror rule: through the
// live container, else straight into the global record.
namespace norvane::app {

void markInitialised(foundation::ContainerScope& scope);

// Replaces the provider of the same name in the held list; only while the providers container
// is alive, and only for a name the list has.
void updateProvider(foundation::ContainerScope& scope,
                    const std::optional<core::ExternalProvider>& provider);

// Buffers change by copy -> add -> set: every change is a new buffer set through the
// container (so watchers hear it), and the previous buffer stays as it was. A run of records
// is one change.
void addRequests(foundation::ContainerScope& scope, QList<core::TrackerInfo> requests);
void addRequest(foundation::ContainerScope& scope, core::TrackerInfo request);
void addLogs(foundation::ContainerScope& scope, QList<core::Log> logs);
void addLog(foundation::ContainerScope& scope, core::Log log);
// An empty buffer of the same capacity.
void clearTraffics(foundation::ContainerScope& scope);

// Changes the current profile in a new profile list; `change` tells whether it changed anything.
void updateCurrentProfile(foundation::ContainerScope& scope,
                          const std::function<bool(core::Profile&)>& change);
// The search text of one view.
void setQuery(foundation::ContainerScope& scope, core::QueryTag tag, const QString& text);
// Stores the name as the current profile's current group, unless it is already stored there or
// there is no current profile.
void updateCurrentGroupName(foundation::ContainerScope& scope, const QString& name);

// Raises the IP-check counter by one after 600 ms of quiet; a burst gives one increment.
void addCheckIpNum(foundation::ContainerScope& scope, foundation::Debouncer& debouncer);

// Sets the brightness container whenever the platform's palette changes, for as long as the
// returned watcher (a child of `context`) lives.
QObject* followPlatformBrightness(foundation::ContainerScope& scope, QObject* context);

} // namespace norvane::app
