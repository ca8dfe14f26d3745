#include "app/state/state_operations.h"

#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "core/profile_providers.h"
#include "shell/state/runtime_status.h"

#include <QCoreApplication>
#include <QEvent>

namespace norvane::app {

using foundation::ContainerScope;

void markInitialised(ContainerScope& scope) {
    scope.set(initProvider, true);
}

void updateProvider(ContainerScope& scope, const std::optional<core::ExternalProvider>& provider) {
    if (!provider || !scope.isAlive(&providersProvider))
        return;
    const QList<core::ExternalProvider>& current = *globalState().appState().providers;
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (current[i].name != provider->name)
            continue;
        QList<core::ExternalProvider> next = current;
        next[i] = *provider;
        scope.set(providersProvider,
                  std::make_shared<const QList<core::ExternalProvider>>(std::move(next)));
        return;
    }
}

void setQuery(ContainerScope& scope, core::QueryTag tag, const QString& text) {
    const std::shared_ptr<const QueryMap> current = scope.read(queryMapProvider);
    if (current && current->value(tag) == text)
        return;
    QueryMap next = current ? *current : QueryMap{};
    next.insert(tag, text);
    scope.set(queryMapProvider, std::make_shared<const QueryMap>(std::move(next)));
}

void updateCurrentProfile(ContainerScope& scope,
                          const std::function<bool(core::Profile&)>& change) {
    const std::optional<QString> id = scope.read(core::currentProfileIdProvider);
    const core::ProfileList profiles = scope.read(core::profilesProvider);
    if (!id || !profiles)
        return;
    QList<core::Profile> next = *profiles;
    bool changed = false;
    for (core::Profile& profile : next)
        if (profile.id == *id)
            changed = change(profile) || changed;
    if (changed)
        scope.set(core::profilesProvider, core::makeProfileList(std::move(next)));
}

void updateCurrentGroupName(ContainerScope& scope, const QString& name) {
    updateCurrentProfile(scope, [&name](core::Profile& profile) {
        if (profile.currentGroupName == name)
            return false;
        profile.currentGroupName = name;
        return true;
    });
}

void addRequests(ContainerScope& scope, QList<core::TrackerInfo> requests) {
    if (!requests.isEmpty())
        scope.set(requestsProvider,
                  RequestBuffer(scope.peek(requestsProvider)->withAddedAll(std::move(requests))));
}

void addRequest(ContainerScope& scope, core::TrackerInfo request) {
    scope.set(requestsProvider,
              RequestBuffer(scope.peek(requestsProvider)->withAdded(std::move(request))));
}

void addLogs(ContainerScope& scope, QList<core::Log> logs) {
    if (!logs.isEmpty())
        scope.set(logsProvider, LogBuffer(scope.peek(logsProvider)->withAddedAll(std::move(logs))));
}

void addLog(ContainerScope& scope, core::Log log) {
    scope.set(logsProvider, LogBuffer(scope.peek(logsProvider)->withAdded(std::move(log))));
}

void clearTraffics(ContainerScope& scope) {
    scope.set(trafficsProvider,
              TrafficBuffer(RingBuffer<Traffic>::create(scope.peek(trafficsProvider)->capacity())));
}

void addCheckIpNum(ContainerScope& scope, foundation::Debouncer& debouncer) {
    debouncer.call(foundation::FunctionTag::addCheckIpNum,
                   [&scope] { scope.set(checkIpNumProvider, scope.peek(checkIpNumProvider) + 1); });
}

namespace {
// Hears the application's palette changes; lives as a child of the caller's context.
class PaletteWatcher final : public QObject {
public:
    PaletteWatcher(ContainerScope& scope, QObject* parent) : QObject(parent), m_scope(scope) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange)
            foundation::guarded(QStringLiteral("systemBrightnessProvider"), [&] {
                m_scope.set(systemBrightnessProvider, shell::RuntimeStatus::platformBrightness());
            });
        return false;
    }

private:
    ContainerScope& m_scope;
};
} // namespace

QObject* followPlatformBrightness(ContainerScope& scope, QObject* context) {
    auto* watcher = new PaletteWatcher(scope, context);
    QCoreApplication::instance()->installEventFilter(watcher);
    return watcher;
}

} // namespace norvane::app
