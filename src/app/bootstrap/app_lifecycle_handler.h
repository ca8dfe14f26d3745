#pragma once

#include <Qt>
#include <boost/describe/enum.hpp>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };
BOOST_DESCRIBE_ENUM(AppLifecycleState, resumed, inactive, hidden, paused, detached)

// The host's app-lifecycle changes: going inactive or paused saves the preferences (started,
// not awaited), going inactive also asks for an IP check when none is known, detached closes
// the app.
class AppLifecycleHandler {
public:
    struct Hooks {
        // Logs "save preferences" and saves the held configuration.
        std::function<QCoro::Task<>()> saveAll;
        // After the next frame: an IP check when none is loading and none has a result.
        std::function<void()> checkIpIfIdle;
        std::function<QCoro::Task<>()> closeApp;
    };

    explicit AppLifecycleHandler(Hooks hooks) : m_hooks(std::move(hooks)) {}

    QCoro::Task<> onStateChange(AppLifecycleState state);

    // Qt's application states; Qt has no detached state (a quit request stands for it).
    [[nodiscard]] static AppLifecycleState fromQt(Qt::ApplicationState state);

private:
    Hooks m_hooks;
};

} // namespace norvane::app
