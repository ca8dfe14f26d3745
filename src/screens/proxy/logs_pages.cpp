#include "screens/proxy/logs_pages.h"

#include "shell/dialogs/dialogs.h"

#include <QJSEngine>

namespace norvane::screens {

namespace {
LogsPages::Factory& appFactory() {
    static LogsPages::Factory factory;
    return factory;
}
} // namespace

struct LogsPages::Preview {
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
    LogsPageState* state = nullptr;
    if (const Factory& factory = appFactory()) {
        state = factory(owner);
    } else {
        if (!m_preview)
            m_preview = std::make_unique<Preview>();
        state = new LogsPageState(m_preview->scope, m_preview->guard, {}, owner);
    }
    if (state)
        QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

} // namespace norvane::screens
