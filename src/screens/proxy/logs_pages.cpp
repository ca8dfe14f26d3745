/*
 * Hands out a new logs page state for each opening of the page and ties its life to an owner
 * object. The state comes from the factory the app has registered, or else from a preview scope
 * that is made on first use. The factory is kept per process, not per instance, so it can be set
 * before QML creates the singleton.
 */
#include "screens/proxy/logs_pages.h"

#include "app/state/global_state_holder.h"
#include "shell/dialogs/dialogs.h"

#include <QJSEngine>

namespace norvane::screens {

namespace {
LogsPages::Factory& appFactory() {
    static LogsPages::Factory factory;
    return factory;
}
} // namespace

// Without the app: a scope and guard of its own over a fresh application state.
struct LogsPages::Preview {
    // First: the state reads the log buffer as it is built.
    bool initialised = [] {
        if (!app::globalState().hasConfig())
            app::globalState().setConfig(core::Config{});
        if (!app::globalState().hasAppState())
            app::globalState().initState(14, app::Brightness::light);
        return true;
    }();
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
};

LogsPages::LogsPages(QObject* parent) : QObject(parent) {}

LogsPages::~LogsPages() = default;

LogsPages* LogsPages::create(QQmlEngine*, QJSEngine*) {
    return new LogsPages(nullptr);
}

void LogsPages::setAppFactory(Factory factory) {
    appFactory() = std::move(factory);
}

LogsPageState* LogsPages::open(QObject* owner) {
    std::unique_ptr<LogsPageState> state;
    if (const Factory& factory = appFactory()) {
        state = factory();
    } else {
        // Kept for later openings: the states hold a reference to this scope, so it must outlive
        // them.
        if (!m_preview)
            m_preview = std::make_unique<Preview>();
        state = std::make_unique<LogsPageState>(m_preview->scope, m_preview->guard,
                                                LogsPageState::Options{});
    }
    if (!state)
        return nullptr;
    // QML would otherwise take ownership of a parentless object returned from an invokable, and
    // its garbage collector could delete the state while the page uses it.
    QJSEngine::setObjectOwnership(state.get(), QJSEngine::CppOwnership);
    LogsPageState* made = state.release();
    if (owner)
        QObject::connect(owner, &QObject::destroyed, made, &QObject::deleteLater);
    return made;
}

} // namespace norvane::screens
