#include "app/bootstrap/native_window_channel.h"

#include "foundation/errors/app_error.h"

namespace norvane::app {

void NativeWindowChannel::addListener(std::shared_ptr<Listener> listener) {
    m_listeners.append(std::move(listener));
}

void NativeWindowChannel::removeListener(const std::shared_ptr<Listener>& listener) {
    m_listeners.removeAll(listener);
}

void NativeWindowChannel::setHost(Host host) {
    m_host = std::move(host);
}

QCoro::Task<> NativeWindowChannel::dispatch(QString method) {
    if (method != shouldTerminate)
        co_return; // "taskbarCreated" and anything else: nothing to do
    // A listener added or removed meanwhile takes part from the next call on.
    const QList<std::shared_ptr<Listener>> listeners = m_listeners;
    for (const auto& listener : listeners) {
        auto reacting = listener->onShouldTerminate();
        co_await std::move(reacting);
    }
}

QCoro::Task<> NativeWindowChannel::invoke(QString method) {
    if (!m_host)
        throw foundation::AppError(QStringLiteral("NATIVE_HOST_UNAVAILABLE"),
                                   QStringLiteral("No native host answers ") + method);
    auto answered = m_host(std::move(method));
    co_await std::move(answered);
}

NativeWindowChannel& NativeWindowChannel::instance() {
    static NativeWindowChannel channel;
    return channel;
}

QCoro::Task<> CloseOnTerminateListener::onShouldTerminate() {
    if (m_closeApp) {
        auto closing = m_closeApp();
        co_await std::move(closing);
    }
}

} // namespace norvane::app
