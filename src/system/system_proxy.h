#pragma once

#include "foundation/async/keyed_task_runner.h"
#include "system/macos_system_proxy.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The process-wide front of the system proxy. Without a platform service (anything but macOS)
// every operation does nothing and answers none. All changes, the exit's restore included, go
// through one queue key so they never overlap; once the exit's restore has begun no other change
// is queued, so nothing can set the proxy after it.
class SystemProxy {
public:
    SystemProxy(std::shared_ptr<MacOSSystemProxy> service,
                foundation::KeyedTaskRunner& runner = foundation::KeyedTaskRunner::instance())
        : m_service(std::move(service)), m_runner(runner) {}

    [[nodiscard]] bool available() const { return m_service != nullptr; }
    [[nodiscard]] const std::shared_ptr<MacOSSystemProxy>& service() const { return m_service; }
    [[nodiscard]] foundation::KeyedTaskRunner& runner() const { return m_runner; }
    [[nodiscard]] bool closing() const { return m_closing; }
    // From now on no change is queued; the exit calls this before its first step.
    void beginClosing() { m_closing = true; }

    // The exit's restore: puts the user's settings back (or does nothing without the service),
    // after any run of the queue key under way. None when the service is absent.
    [[nodiscard]] QCoro::Task<std::optional<bool>> disable();

private:
    std::shared_ptr<MacOSSystemProxy> m_service;
    foundation::KeyedTaskRunner& m_runner;
    bool m_closing = false;
};

} // namespace norvane::system
