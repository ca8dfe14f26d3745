#include "app/bootstrap/app_close_steps.h"

#include "core/core_service.h"
#include "foundation/errors/app_error.h"

namespace norvane::app {

using namespace std::chrono_literals;

namespace {

QCoro::Task<> nothing() {
    co_return;
}

QCoro::Task<> savePreferences(std::function<QCoro::Task<bool>()> save) {
    if (!save)
        co_return;
    auto saving = save();
    // A save the store refused is a failure, logged like one, not a quiet success.
    if (!co_await std::move(saving))
        throw foundation::AppError(
            QStringLiteral("PREFERENCES_SAVE_FAILED"),
            QStringLiteral("The preferences store did not save the configuration"));
}

QCoro::Task<> stopCore(QPointer<core::CoreService> service) {
    if (!service)
        co_return;
    auto shutdown = service->shutdown();
    co_await std::move(shutdown);
    if (!service)
        co_return;
    auto released = service->releaseServer();
    co_await std::move(released);
}

QCoro::Task<> restoreNetwork(std::shared_ptr<system::SystemNetwork> network) {
    if (!network)
        co_return;
    auto restored = network->restoreAtExit();
    co_await std::move(restored);
}

QCoro::Task<> closeHttpClients(std::function<void()> close) {
    if (close)
        close();
    co_return;
}

QCoro::Task<> releaseLock(bool windowServiceExists, std::function<QCoro::Task<>()> release) {
    if (!windowServiceExists || !release)
        co_return;
    auto released = release();
    co_await std::move(released);
}

QCoro::Task<> terminate(NativeWindowChannel* channel) {
    auto& target = channel ? *channel : NativeWindowChannel::instance();
    auto answered = target.invoke(NativeWindowChannel::terminateApplication);
    co_await std::move(answered);
}

} // namespace

QList<CloseStep> closeSteps(CloseServices s) {
    QPointer<core::CoreService> core = s.core;
    return {
        // The closing flag, raised before this step, already stops new operations.
        {close_steps::stopNewOperations, false, 2s, nothing},
        {close_steps::savePreferences, false, 5s,
         [save = s.savePreferences] { return savePreferences(save); }},
        {close_steps::stopVpnCore, true, 15s, [core] { return stopCore(core); }},
        {close_steps::restoreProxyDns, true, 10s,
         [network = s.network] { return restoreNetwork(network); }},
        {close_steps::closeSocketHttp, false, 5s,
         [close = s.closeHttpClients] { return closeHttpClients(close); }},
        {close_steps::releaseLock, false, 3s,
         [exists = s.windowServiceExists, release = s.releaseLock] {
             return releaseLock(exists, release);
         }},
        {close_steps::allowNativeTerminate, false, 5s,
         [channel = s.channel] { return terminate(channel); }},
    };
}

} // namespace norvane::app
