#include "app/bootstrap/quit_request_router.h"

#include "foundation/errors/unhandled.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norvane::app {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the byte.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void setSignalHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

bool openSignalPipe() {
    if (signalPipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    for (int fd : signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return true;
}

} // namespace

void QuitRequestRouter::holdTerminationSignals() {
    if (!openSignalPipe())
        return;
    setSignalHandler(SIGTERM, onSignal);
    setSignalHandler(SIGINT, onSignal);
    // A launcher may start the process with them blocked until it can take them: a request
    // that arrived meanwhile is delivered here, to the handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

QuitRequestRouter::QuitRequestRouter(std::function<void()> onQuitRequested, QObject* parent)
    : QObject(parent), m_onQuitRequested(std::move(onQuitRequested)) {}

QuitRequestRouter::~QuitRequestRouter() {
    if (!m_signalNotifier)
        return;
    setSignalHandler(SIGTERM, SIG_DFL);
    setSignalHandler(SIGINT, SIG_DFL);
    m_signalNotifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void QuitRequestRouter::interceptQuitEvents() {
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void QuitRequestRouter::watchTerminationSignals() {
    if (m_signalNotifier || !openSignalPipe())
        return;
    m_signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(m_signalNotifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        requestQuit();
    });
    setSignalHandler(SIGTERM, onSignal);
    setSignalHandler(SIGINT, onSignal);
}

bool QuitRequestRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        // Not accepted: the system's quit is cancelled until the shutdown has run.
        event->ignore();
        requestQuit();
        return true;
    }
    return false;
}

void QuitRequestRouter::requestQuit() {
    foundation::guarded(QStringLiteral("QuitRequestRouter"), [this] {
        if (m_onQuitRequested)
            m_onQuitRequested();
    });
}

} // namespace norvane::app
