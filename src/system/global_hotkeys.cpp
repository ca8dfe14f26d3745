/*
 * Picks the hot-key facility by build option and, in X11 builds, also by a check at run time, with
 * a fallback that refuses every registration.
 */
#include "system/global_hotkeys.h"

#include "foundation/errors/app_error.h"

#if defined(NORVANE_HAVE_CARBON)
#include "system/macos/carbon_global_hotkeys.h"
#elif defined(NORVANE_HAVE_X11)
#include "system/x11_global_hotkeys.h"
#include <QGuiApplication>
#endif

namespace norvane::system {

QCoro::Task<> UnavailableGlobalHotkeys::registerHotKey(HotKeyRegistration, Handler) {
    throw foundation::AppError(QStringLiteral("HOTKEYS_UNAVAILABLE"),
                               QStringLiteral("Global hot keys are not available here"));
    // Makes this function a coroutine, so the error is stored in the task and raised at co_await,
    // not at the call.
    co_return;
}

std::shared_ptr<GlobalHotkeys> createGlobalHotkeys() {
#if defined(NORVANE_HAVE_CARBON)
    return std::make_shared<CarbonGlobalHotkeys>();
#elif defined(NORVANE_HAVE_X11)
    // An X11 build can also run on another Qt platform such as Wayland.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        auto x11 = std::make_shared<X11GlobalHotkeys>();
        if (x11->isAvailable())
            return x11;
    }
    return std::make_shared<UnavailableGlobalHotkeys>();
#else
    return std::make_shared<UnavailableGlobalHotkeys>();
#endif
}

} // namespace norvane::system
