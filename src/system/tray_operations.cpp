/*
 * Carries out what the tray menu and the hot keys ask for, mostly by reading a value from the
 * store and writing back its opposite or successor. QCoro tasks start running when called, so the
 * operations without a co_await are finished by the time they return. Those that wait first copy
 * the store or window pointer into a local, so the rest of the coroutine does not reach through
 * this object.
 */
#include "system/tray_operations.h"

namespace norvane::system {

Mode nextMode(Mode mode) {
    switch (mode) {
    case Mode::rule:
        return Mode::global;
    case Mode::global:
        return Mode::direct;
    case Mode::direct:
        return Mode::rule;
    }
    return mode;
}

QString proxyEnvText(int port) {
    return QStringLiteral("export all_proxy=") + QStringLiteral("http://127.0.0.1:") +
           QString::number(port);
}

TrayOperations::TrayOperations(std::shared_ptr<TrayStore> store, QPointer<WindowService> window,
                               Clipboard& clipboard)
    : m_store(std::move(store)), m_window(std::move(window)), m_clipboard(clipboard) {}

QCoro::Task<> TrayOperations::showWindow() {
    QPointer<WindowService> window = m_window;
    if (window)
        co_await window->show();
}

QCoro::Task<> TrayOperations::toggleStart() {
    auto store = m_store;
    co_await store->updateStatus(!store->isStart());
}

QCoro::Task<> TrayOperations::changeMode(Mode mode) {
    m_store->setMode(mode);
    // Global mode goes with the group named GLOBAL, so the profile's current group is switched
    // along with the mode.
    if (mode == Mode::global)
        setCurrentGroupName(QStringLiteral("GLOBAL"));
    m_store->addCheckIpNum();
    co_return;
}

QCoro::Task<> TrayOperations::cycleMode() {
    m_store->setMode(nextMode(m_store->mode()));
    co_return;
}

QCoro::Task<> TrayOperations::toggleTun() {
    m_store->setTunEnable(!m_store->tunEnable());
    co_return;
}

QCoro::Task<> TrayOperations::toggleSystemProxy() {
    m_store->setSystemProxy(!m_store->systemProxy());
    co_return;
}

QCoro::Task<> TrayOperations::toggleAutoLaunch() {
    m_store->setAutoLaunch(!m_store->autoLaunch());
    co_return;
}

void TrayOperations::setCurrentGroupName(const QString& name) {
    auto profile = m_store->currentProfile();
    // An unchanged name returns early, which spares a store write and leaves isUpdating as it was.
    if (!profile || profile->currentGroupName == name)
        return;
    profile->currentGroupName = name;
    profile->isUpdating = false;
    m_store->storeProfile(*profile);
}

void TrayOperations::updateSelectedProxy(const QString& group, const QString& proxy) {
    auto profile = m_store->currentProfile();
    if (!profile)
        return;
    if (const QString* chosen = profile->selectedMap.find(group); chosen && *chosen == proxy)
        return;
    profile->selectedMap.insert(group, proxy);
    profile->isUpdating = false;
    m_store->storeProfile(*profile);
}

QCoro::Task<> TrayOperations::selectProxy(QString group, QString proxy) {
    auto store = m_store;
    // The choice is recorded in the profile before the core is asked. Picking the proxy already
    // recorded skips the write but still sends the request.
    updateSelectedProxy(group, proxy);
    co_await store->changeProxy(group, proxy);
}

QCoro::Task<> TrayOperations::copyProxyEnv(int port) {
    m_clipboard.setText(proxyEnvText(port));
    co_return;
}

QCoro::Task<> TrayOperations::closeApp() {
    auto store = m_store;
    co_await store->closeApp();
}

QCoro::Task<> TrayOperations::toggleWindow() {
    // The qualifier is needed: a bare toggleWindow would find this member and not the free
    // function.
    co_await system::toggleWindow(m_window);
}

} // namespace norvane::system
