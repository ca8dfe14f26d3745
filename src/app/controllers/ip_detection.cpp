/*
 * Looks up the public address and publishes loading, found or given up in
 * networkDetectionProvider. Requests come in directly through check, through schedule, which
 * debounces them, or through scheduleIfIdle, which first looks whether a lookup is needed. A check
 * that goes ahead cancels its predecessor's token and raises m_generation, so late answers and old
 * fallback timers are ignored.
 */
#include "app/controllers/ip_detection.h"

#include "app/state/app_state_providers.h"
#include "foundation/async/task_util.h"

namespace norvane::app {

const foundation::ValueProvider<NetworkDetectionState> networkDetectionProvider{
    QStringLiteral("networkDetectionProvider"),
    [](foundation::ContainerScope&) { return NetworkDetectionState{}; },
    {},
    true};

IpDetection::IpDetection(Options options) : m_options(std::move(options)) {}

IpDetection::~IpDetection() {
    *m_alive = false;
    m_fallback.cancel();
    m_idleCheck.cancel();
    // The queued callback holds a raw this pointer, and the debouncer may be the shared one that
    // lives on.
    debouncer().cancel(foundation::FunctionTag::checkIp);
    if (m_token)
        m_token->cancel();
}

QCoro::Task<> IpDetection::check() {
    foundation::ContainerScope& scope = *m_options.scope;
    if (!scope.read(initProvider) || !m_options.checkIp)
        co_return;
    const bool running = scope.read(runTimeProvider).has_value();
    // m_lastRunning is empty until a first lookup, so that one is never skipped here.
    if (m_lastRunning == false && !running && scope.read(networkDetectionProvider).ipInfo)
        co_return;

    CancelToken token;
    m_fallback.cancel();
    const int generation = ++m_generation;
    const std::optional<CancelToken> previous = std::exchange(m_token, token);
    if (previous)
        previous->cancel();
    scope.set(networkDetectionProvider, NetworkDetectionState{true, std::nullopt});
    m_lastRunning = running;

    const std::shared_ptr<bool> alive = m_alive;
    auto checking = m_options.checkIp(token);
    const IpLookupResult result = co_await checking;
    // alive is a local copy of the shared flag and is tested first, since after destruction the
    // members may not be read.
    if (!*alive || generation != m_generation || m_token != token)
        co_return;
    if (result.ipInfo) {
        scope.set(networkDetectionProvider, NetworkDetectionState{false, result.ipInfo});
        co_return;
    }
    m_fallback = clock().singleShot(fallbackDelay, [this, generation] {
        if (generation == m_generation && !m_options.scope->read(networkDetectionProvider).ipInfo)
            m_options.scope->set(networkDetectionProvider, NetworkDetectionState{false, {}});
    });
}

void IpDetection::schedule() {
    debouncer().call(
        foundation::FunctionTag::checkIp,
        [this] { foundation::runDetached(check(), QStringLiteral("IpDetection.check")); },
        checkDelay);
}

void IpDetection::scheduleIfIdle() {
    m_idleCheck.cancel();
    m_idleCheck = clock().singleShot(foundation::Micros{0}, [this] {
        const NetworkDetectionState state = m_options.scope->read(networkDetectionProvider);
        if (!state.isLoading && !state.ipInfo)
            schedule();
    });
}

} // namespace norvane::app
