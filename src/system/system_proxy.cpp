#include "system/system_proxy.h"

namespace norvane::system {

QCoro::Task<std::optional<bool>> SystemProxy::disable() {
    beginClosing();
    if (!m_service)
        co_return std::nullopt;
    auto ok = std::make_shared<bool>(false);
    auto service = m_service;
    foundation::KeyedTaskRunner::Step step = [service,
                                              ok](foundation::TaskTicket) -> QCoro::Task<> {
        return
            [](std::shared_ptr<MacOSSystemProxy> s, std::shared_ptr<bool> result) -> QCoro::Task<> {
                *result = co_await s->restore();
            }(service, ok);
    };
    // Nothing else queues once closing is set, so this run cannot be superseded by a change;
    // should another user of the key overtake it, it is queued again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const foundation::TaskResult result =
            co_await m_runner.run(foundation::runner_keys::osSystemProxy, step);
        result.rethrowIfFailure();
        if (!result.isSuperseded())
            co_return *ok;
    }
    co_return false;
}

} // namespace norvane::system
