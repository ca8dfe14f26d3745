#pragma once

#include "core/config.h"
#include "system/window_service.h"

#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// The window stage's work: the window prepared at its start-up size, fixed for the run, then
// shown or (silent launch) kept hidden. The single-instance lock is taken earlier, before the
// local state is read.
class WindowSetup {
public:
    using WorkArea = std::function<std::optional<QRectF>()>;

    static QCoro::Task<> run(QPointer<system::WindowService> service, int osMajorVersion,
                             foundation::WindowProps windowProps, bool silentLaunch,
                             std::optional<QRectF> workArea);

    // With a window service (always on the desktop) runs the set-up for the held configuration
    // on the primary display's work area; otherwise does nothing.
    static QCoro::Task<> runForBootstrap(QPointer<system::WindowService> service,
                                         int osMajorVersion,
                                         std::function<core::Config()> heldConfig,
                                         WorkArea workArea = {});
};

} // namespace norvane::app
