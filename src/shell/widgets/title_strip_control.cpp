/*
 * Turns title strip gestures into window moves and maximise toggles. A double click picks a window
 * host, runs the toggle as a detached coroutine and publishes the state it reads back.
 */
#include "shell/widgets/title_strip_control.h"

#include "system/quick_window_host.h"

#include "foundation/async/task_util.h"

#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace norvane::shell {

namespace {
QPointer<system::WindowHost> appHost;
}

QCoro::Task<bool> toggleMaximised(QPointer<system::WindowHost> host) {
    if (!host)
        co_return false;
    auto ask = host->isMaximized();
    const bool wasMaximised = co_await std::move(ask);
    // The host can be destroyed during any suspension, so the pointer is tested again after each
    // await before the next use.
    if (!host)
        co_return false;
    auto change = wasMaximised ? host->unmaximize() : host->maximize();
    co_await std::move(change);
    if (!host)
        co_return false;
    auto again = host->isMaximized();
    co_return co_await std::move(again);
}

void TitleStripControl::setWindowHost(system::WindowHost* host) {
    appHost = host;
}

system::WindowHost* TitleStripControl::host() {
    if (appHost)
        return appHost;
    // The fallback needs the strip to be in a window, so it is built on demand and owned by this
    // control.
    if (!m_ownHost && m_strip && m_strip->window())
        m_ownHost = new system::QuickWindowHost(m_strip->window(), this);
    return m_ownHost;
}

void TitleStripControl::startDrag() {
    if (m_strip && m_strip->window())
        m_strip->window()->startSystemMove();
}

void TitleStripControl::doubleClicked() {
    QPointer<TitleStripControl> self(this);
    // The lambda captures nothing: its parameters live in the coroutine frame, while captures
    // would die with the lambda when doubleClicked returns.
    auto run = [](QPointer<TitleStripControl> self,
                  QPointer<system::WindowHost> host) -> QCoro::Task<> {
        auto toggle = toggleMaximised(host);
        const bool maximised = co_await std::move(toggle);
        if (self && self->m_maximised != maximised) {
            self->m_maximised = maximised;
            Q_EMIT self->maximisedChanged();
        }
    };
    foundation::runDetached(run(self, host()), u"TitleStripControl.doubleClicked"_s);
}

} // namespace norvane::shell
