#include "shell/dialogs/safe_run.h"

#include "foundation/errors/unhandled.h"

namespace norvane::shell {

using foundation::AppLogger;
using foundation::LogLevel;

void LoadingFlag::acquire() {
    if (m_holds++ == 0 && m_write)
        m_write(true);
}

void LoadingFlag::release() {
    if (m_holds > 0 && --m_holds == 0 && m_write)
        m_write(false);
}

void SafeRunner::report(const SafeRunOptions& options, const std::exception_ptr& failure) noexcept {
    const QString text = foundation::describeError(failure);
    // A closure has no text form of its own: the title stands for it.
    const QString action = options.title.isEmpty() ? QStringLiteral("action") : options.title;
    AppLogger::log(action + QStringLiteral(" ===> ") + text, LogLevel::warning);
    foundation::guarded(QStringLiteral("SafeRunner"), [&] {
        if (effectiveSilence(options))
            m_surface.showMessage(text);
        else
            m_surface.showTipDialog(text);
    });
}

} // namespace norvane::shell
