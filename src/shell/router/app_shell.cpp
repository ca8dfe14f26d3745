/*
 * Holds the state that decides which app QML shows, and the router that goes with it. The
 * bootstrap phase gates the ready app, while sign-in and initialisation status reduce to two flags
 * that the router is built for. Each setter takes the old flags first, stores the new value, then
 * compares, so signals and router swaps follow a real change of a flag. Back and close requests
 * end at the installed actions.
 */
#include "shell/router/app_shell.h"
#include "shell/dialogs/back_guard.h"
#include "shell/dialogs/dialogs.h"

#include "shell/router/home_navigation.h"
#include "shell/util/app_instance.h"

#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"

using namespace Qt::StringLiterals;

namespace norvane::shell {

namespace {
// A QPointer does not own the shell and turns null by itself when the shell is destroyed.
QPointer<AppShell> appInstance;
}

AppShell::AppShell(QObject* parent) : QObject(parent) {}

// The managers go first, while the router and the shell's members still exist. The router is a
// child of the shell, but left to QObject it would outlive those members.
AppShell::~AppShell() {
    m_layers.unmount();
    delete m_router;
}

AppShell* AppShell::create(QQmlEngine*, QJSEngine*) {
    return installedOrFresh(appInstance);
}

void AppShell::setAppInstance(AppShell* shell) {
    appInstance = shell;
}

void AppShell::setBootstrapPhase(const QString& phase) {
    if (phase == m_phase)
        return;
    // Read before m_phase changes, because ready() is computed from it.
    const bool wasReady = ready();
    m_phase = phase;
    // Leaving the ready phase removes the ready app with its managers and its router.
    if (wasReady && !ready())
        m_layers.unmount();
    // The pointer is cleared before the signal, so a read of router() during it builds a new
    // router at "/" rather than taking over the old location.
    if (wasReady && !ready() && m_router) {
        m_router->deleteLater();
        m_router = nullptr;
        Q_EMIT routerChanged();
    }
    Q_EMIT bootstrapPhaseChanged();
}

// The type is checked first, so an undefined state, as while loading, counts as not signed in.
bool AppShell::authenticated() const {
    return m_authState.typeId() == QMetaType::QString && m_authState.toString() == u"authenticated";
}

bool AppShell::initialized() const {
    return m_initializationStatus == u"readyGuest" ||
           m_initializationStatus == u"readyAuthenticated";
}

void AppShell::setAuthState(const QVariant& state) {
    const bool wasAuthenticated = authenticated();
    const bool wasInitialized = initialized();
    m_authState = state;
    inputsMayHaveChanged(wasAuthenticated, wasInitialized);
}

void AppShell::setInitializationStatus(const QString& status) {
    const bool wasAuthenticated = authenticated();
    const bool wasInitialized = initialized();
    m_initializationStatus = status;
    inputsMayHaveChanged(wasAuthenticated, wasInitialized);
}

void AppShell::inputsMayHaveChanged(bool wasAuthenticated, bool wasInitialized) {
    if (wasAuthenticated == authenticated() && wasInitialized == initialized())
        return;
    // A listener that reads router() during this signal already swaps it; the call below then
    // finds matching flags and does nothing. With no router yet, none is built here.
    Q_EMIT inputsChanged();
    if (m_router)
        routerFor(authenticated(), initialized());
}

AppRouter* AppShell::router() {
    // The first read builds it; no change to report to the reader.
    if (!m_router)
        m_router = new AppRouter(authenticated(), initialized(), u"/"_s, this);
    // Right after a first build the flags match and the same router comes back; an older router
    // with outdated flags is replaced.
    return routerFor(authenticated(), initialized());
}

AppRouter* AppShell::routerFor(bool authenticated, bool initialized) {
    if (m_router && m_router->authenticated() == authenticated &&
        m_router->initialized() == initialized)
        return m_router;
    // The location is taken before the old router is let go, so the page survives the swap.
    // Deletion waits for the event loop, as the old router may still be in use further up the call
    // stack.
    const QString location = m_router ? m_router->location() : u"/"_s;
    if (m_router)
        m_router->deleteLater();
    m_router = new AppRouter(authenticated, initialized, location, this);
    Q_EMIT routerChanged();
    return m_router;
}

QVariantList AppShell::railDestinations() {
    return shell::railDestinations();
}

int AppShell::destinationIndexFor(const QString& path) {
    return shell::destinationIndexFor(path);
}

void AppShell::selectDestination(int index) {
    shell::selectDestination(*router(), index);
}

void AppShell::back() {
    // The newest dialog or sheet goes first, then a page that holds the back request (a search).
    if (Dialogs::instance().dismissTop() || BackGuard::interceptBack())
        return;
    // A successful pop ends the request; otherwise it goes on to leaving the app.
    if (router()->pop())
        return;
    if (!m_actions) {
        foundation::AppLogger::log(u"AppShell: no app actions to leave the app"_s,
                                   foundation::LogLevel::warning);
        return;
    }
    foundation::guarded(u"AppShell.back"_s, [&] { m_actions->leaveApp(); });
}

void AppShell::handleWindowClose() {
    if (!m_actions) {
        foundation::AppLogger::log(u"AppShell: no app actions for the window close"_s,
                                   foundation::LogLevel::warning);
        return;
    }
    foundation::guarded(u"AppShell.handleWindowClose"_s, [&] { m_actions->handleWindowClose(); });
}

} // namespace norvane::shell
