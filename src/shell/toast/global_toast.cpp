/*
 * Keeps the state of one toast, which QML reads through properties that share the changed signal.
 * The show functions all end in show(), which needs an attached layer in a window, replaces the
 * current toast and starts a timer that calls hide().
 */
#include "shell/toast/global_toast.h"

#include "shell/util/app_instance.h"

using namespace Qt::StringLiterals;

namespace norvane::shell {

namespace {
QPointer<GlobalToast> appInstance;
}

QMarginsF toastMargins(qreal width) {
    if (width < 600)
        return {16, 0, 16, 16};
    // Leaves 300 for the toast: at width 900 the right margin is 584, and 900 - 16 - 584 = 300.
    return {16, 0, width - 316, 16};
}

GlobalToast::GlobalToast(QObject* parent) : QObject(parent) {}

GlobalToast::~GlobalToast() = default;

GlobalToast* GlobalToast::create(QQmlEngine*, QJSEngine*) {
    // Records the fallback as the app instance, so QML and C++ callers share one toast. It is a
    // static object, which installedOrFresh() keeps out of the engine's ownership.
    if (!appInstance)
        appInstance = &instance();
    return installedOrFresh(appInstance);
}

void GlobalToast::setAppInstance(GlobalToast* toast) {
    appInstance = toast;
}

GlobalToast& GlobalToast::instance() {
    static GlobalToast fallback(nullptr);
    return appInstance ? *appInstance : fallback;
}

void GlobalToast::attach(QQuickItem* layer) {
    m_layer = layer;
}

void GlobalToast::detach(QQuickItem* layer) {
    // A layer that has already been replaced must not clear its successor or hide that one's
    // toast.
    if (m_layer == layer) {
        m_layer = nullptr;
        hide();
    }
}

void GlobalToast::showSuccess(const QString& message) {
    show(u"success"_s, message);
}

void GlobalToast::showError(const QString& message) {
    show(u"error"_s, u"❌ "_s + message);
}

void GlobalToast::showFloatingToast(const QString& message) {
    show(u"plain"_s, message);
}

void GlobalToast::show(const QString& kind, const QString& text) {
    if (!m_layer || !m_layer->window())
        return;
    // Cancels the previous timer, which would otherwise cut the new toast short.
    hide();
    m_kind = kind;
    m_text = text;
    // Measured once per toast, so resizing the window does not move one already showing.
    m_margins = toastMargins(m_layer->width());
    m_showing = true;
    m_timer = foundation::Clock::current().singleShot(duration, [guard = QPointer(this)] {
        if (guard)
            guard->hide();
    });
    Q_EMIT changed();
}

void GlobalToast::hide() {
    m_timer.cancel();
    if (!m_showing)
        return;
    m_showing = false;
    Q_EMIT changed();
}

} // namespace norvane::shell
