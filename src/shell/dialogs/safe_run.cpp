/*
 * Supports guarded runs with counted loading, failure reporting and a busy mark on the page. The
 * holds work by lifetime: construction raises a state and destruction lowers it.
 */
#include "shell/dialogs/safe_run.h"

#include "foundation/errors/unhandled.h"
#include "shell/state/page_state.h"

namespace norvane::shell {

using foundation::AppLogger;
using foundation::LogLevel;

void LoadingFlag::acquire() {
    // The count rises even without a writer. With two overlapping holds it goes 0, 1, 2, 1, 0, and
    // the flag is written only on the first and last step.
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
    // The log line is written before the surface is touched, so the failure is on record whatever
    // showing it does.
    foundation::guarded(QStringLiteral("SafeRunner"), [&] {
        switch (options.failure) {
        case FailureSurface::toast:
            m_surface.showMessage(text);
            break;
        case FailureSurface::dialog:
            m_surface.showTipDialog(text);
            break;
        case FailureSurface::none:
            break;
        }
    });
}

SafeRunner::BusyHold::BusyHold(QPointer<PageState> page) : m_page(std::move(page)) {
    if (m_page)
        m_page->holdBusy();
}

SafeRunner::BusyHold::~BusyHold() {
    // Checked again because the page may have been destroyed during the run, which sets the
    // QPointer to null.
    if (m_page)
        m_page->releaseBusy();
}

} // namespace norvane::shell
