/*
 * Runs the core process, accepts its connection and pairs requests with answers. A start binds the
 * listening socket, launches the process and waits until its accepted connection marks the service
 * ready. A request then goes out as a line carrying an id, and the reader's batches bring back
 * answers that are matched by that id. Work that finishes late is recognised by a number it took
 * at the beginning, the connection's generation or the reader's id, and is dropped once that
 * number has moved on.
 */
#include "core/core_service.h"

#include "core/core_errors.h"
#include "core/peer_credentials.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;
using foundation::Micros;

namespace {
std::exception_ptr startTimedOut() {
    return std::make_exception_ptr(CoreTimeoutException(CoreService::startTimeout));
}

// The pointer must not be null: rethrowing is the way to look inside it, and that is undefined for
// a null one.
QString causeText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Gives the callers of start a small set of error types. A core error passes unchanged, a time-out
// becomes the start time-out, and the rest is wrapped with its text: the AppError thrown by
// ensureBound comes out as a CoreStartException carrying the same message.
std::exception_ptr asStartError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CoreServiceException&) {
        return error;
    } catch (const foundation::TimeoutError&) {
        return startTimedOut();
    } catch (...) {
        return std::make_exception_ptr(CoreStartException::failed(causeText(error)));
    }
}
} // namespace

CoreService::CoreService() : CoreService(Options{}) {}

// Members are built in the order the header declares them. The path reads m_options and the server
// socket reads m_socketPath, so both must stay declared ahead of their users.
CoreService::CoreService(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_socketPath(m_options.socketPath.isEmpty() ? coreSocketPath() : m_options.socketPath),
      m_serverSocket(m_socketPath) {}

// Cancels the timers of waiting requests without completing them; shutdown is the call that
// completes them and stops the process.
CoreService::~CoreService() {
    m_reader.reset();
    for (auto& pending : m_pending)
        pending.timer.cancel();
    QObject::disconnect(m_acceptSubscription);
    if (m_socket) {
        // abort() can emit disconnected at once, and the slot for it holds the bare pointer of the
        // reader destroyed above, so the signals are cut first.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket.data();
    }
    m_serverSocket.release();
}

foundation::Clock& CoreService::clock() const {
    return m_options.clock ? *m_options.clock : foundation::Clock::current();
}

// Clamped at zero: with a deadline of 15,000,000 and a clock at 15,200,000 the result is 0, not
// -200,000.
Micros CoreService::remainingUntil(qint64 deadline) const {
    return Micros(std::max<qint64>(0, deadline - clock().nowMicros()));
}

std::optional<qint64> CoreService::coreProcessId() const {
    if (!m_process)
        return std::nullopt;
    return m_process->processId();
}

QCoro::Task<> CoreService::readyFuture() const {
    auto ready = m_connection.ready();
    co_await ready;
}

QCoro::Task<> CoreService::start() {
    if (m_socket || state() == CoreConnectionState::connecting ||
        state() == CoreConnectionState::ready)
        co_await shutdown();

    // This number identifies the start. The checks below compare it with the current generation
    // and give way quietly when a newer start has begun.
    const int generation = m_connection.beginStart();
    // One deadline covers both the launch and the wait for the connection: a launch of 4 seconds
    // leaves 11 of the 15 for connecting.
    const qint64 deadline = clock().nowMicros() + startTimeout.count();
    std::shared_ptr<CoreProcess> launched;
    try {
        QLocalServer* server = m_serverSocket.ensureBound();
        if (m_connection.generation() != generation)
            co_return;
        // The server is cached across restarts, so it is subscribed to again only when it is a
        // different one; otherwise the existing subscription serves.
        if (server != m_listening)
            listenOn(server);
        if (m_connection.generation() != generation)
            co_return;
        m_acceptGeneration = generation;
        m_connection.markConnecting(generation);

        auto processOptions = m_options.process;
        if (!processOptions.clock)
            processOptions.clock = m_options.clock;
        QPointer<CoreService> self(this);
        // The callback stores the process id as soon as the launch reports it, because
        // onCoreConnected refuses a peer it does not expect. The task is shared so that
        // stopWhenLaunched can await the same launch after a time-out here.
        foundation::SharedTask<std::shared_ptr<CoreProcess>> launch(
            CoreProcess::launch(processOptions, m_socketPath, [self, generation](qint64 pid) {
                if (self && self->generation() == generation)
                    self->m_expectedPeer = pid;
            }));
        try {
            launched = co_await foundation::withTimeout(launch.get(), remainingUntil(deadline),
                                                        startTimedOut, &clock());
        } catch (...) {
            // The launch goes on after the time-out: its process must not outlive this start.
            if (!launch.isDone())
                foundation::runDetached(stopWhenLaunched(launch),
                                        QStringLiteral("CoreService stop"));
            throw;
        }
        if (m_connection.generation() != generation) {
            co_await launched->stop(); // a newer start took over meanwhile
            co_return;
        }
        m_expectedPeer = launched->processId();
        // A QCoro task runs at once up to its first suspension, so stopProcess has already taken
        // the old pointer out when the new process is stored below.
        if (m_process) // never two cores at once
            foundation::runDetached(stopProcess(), QStringLiteral("CoreService stop"));
        // The move leaves launched empty, which tells the handler below that the process now
        // belongs to m_process.
        m_process = std::move(launched);
        auto ready = m_connection.ready();
        co_await foundation::withTimeout(ready.wait(), remainingUntil(deadline), startTimedOut,
                                         &clock());
    } catch (...) {
        const auto error = asStartError(std::current_exception());
        // If launched is still set, this start alone holds the process and stops it. Otherwise
        // m_process is stopped, but only while this generation is current, so that a newer start
        // keeps its own process.
        m_connection.markFailed(generation, error);
        // A start that failed leaves no core behind.
        if (launched)
            foundation::runDetached(stopLaunched(std::move(launched)),
                                    QStringLiteral("CoreService stop"));
        else if (m_connection.generation() == generation && m_process)
            foundation::runDetached(stopProcess(), QStringLiteral("CoreService stop"));
        std::rethrow_exception(error);
    }
}

void CoreService::listenOn(QLocalServer* server) {
    QObject::disconnect(m_acceptSubscription);
    m_listening = server;
    m_acceptSubscription =
        connect(server, &QLocalServer::newConnection, this, &CoreService::acceptPending);
}

void CoreService::acceptPending() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    // The guarded pointer is tested on each round in case the server goes away in between.
    while (m_listening && m_listening->hasPendingConnections()) {
        QLocalSocket* socket = m_listening->nextPendingConnection();
        if (socket)
            onCoreConnected(m_acceptGeneration, socket);
    }
}

void CoreService::onCoreConnected(int acceptGeneration, QLocalSocket* socket) {
    const auto refuse = [socket](const QString& why) {
        AppLogger::log(QStringLiteral("CoreService: refused a core connection (") + why + u')',
                       LogLevel::warning);
        socket->abort();
        socket->deleteLater();
    };
    // The connection belongs to a start that has been overtaken, for example generation 3 when 4
    // is current, and is dropped without a warning.
    if (acceptGeneration != m_connection.generation()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Only the process we started may talk to us, and only once per start.
    const auto peer = peerProcessId(socket->socketDescriptor());
    // Until a launch has reported its process id the expected peer may still be 0, and then every
    // connection is refused.
    if (!peer || *peer != m_expectedPeer || m_expectedPeer <= 0)
        return refuse(QStringLiteral("peer process ") +
                      (peer ? QString::number(*peer) : QStringLiteral("unknown")));
    if (m_acceptedGeneration == acceptGeneration)
        return refuse(QStringLiteral("already connected"));
    // Marked as taken only after the peer check, so a refused stranger does not use up the single
    // connection of this start.
    m_acceptedGeneration = acceptGeneration;

    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
    }
    m_socket = socket;
    socket->setParent(this);
    // Lines are split and read on the reader's thread; this thread only moves the bytes.
    const int readerId = ++m_readerId;
    const QPointer<QLocalSocket> guarded(socket);
    auto* reader = new CoreLineReader(
        this,
        [this, readerId, acceptGeneration, guarded](CoreLineReader::Batch& batch) {
            onLines(readerId, acceptGeneration, guarded, batch);
        },
        CoreEventManager::queueCapacity);
    m_reader.reset(reader);
    // These slots hold the bare reader pointer, so wherever m_reader is reset the socket's signals
    // to this object must be cut as well.
    connect(socket, &QLocalSocket::readyRead, this,
            [socket, reader] { reader->feed(socket->readAll()); });
    connect(socket, &QLocalSocket::disconnected, this, [socket, reader] {
        // Bytes that came in just before the disconnect are fed first, so the last answers are not
        // lost.
        reader->feed(socket->readAll());
        reader->finish();
    });
    // Comes last because being ready lets waiting requests go on, and writeLine needs m_socket to
    // be in place by then.
    m_connection.markReady(acceptGeneration);
}

void CoreService::onLines(int reader, int acceptGeneration, const QPointer<QLocalSocket>& socket,
                          CoreLineReader::Batch& batch) {
    for (auto& item : batch.items) {
        if (reader != m_readerId) // the connection was closed while its answers completed
            return;
        // An error item is reported and does not end the batch; the items after it are still
        // handled.
        if (auto* answer = std::get_if<CoreLineReader::Answer>(&item))
            completeRequest(answer->id, std::move(answer->data));
        else if (auto* event = std::get_if<CoreEvent>(&item))
            addEvent(std::move(*event));
        else
            foundation::reportUnhandledError(std::get<std::exception_ptr>(item),
                                             QStringLiteral("core socket"));
    }
    // The end is dealt with after the items, so answers received before the disconnect still reach
    // their callers.
    if (batch.ended && reader == m_readerId && socket)
        onSocketDone(acceptGeneration, socket);
}

void CoreService::addEvent(CoreEvent event) {
    m_options.events ? m_options.events->add(std::move(event))
                     : CoreEventManager::instance().add(std::move(event));
}

void CoreService::onSocketDone(int acceptGeneration, QLocalSocket* socket) {
    // Reached only when the connection ended without closeSocket, which changes the reader number.
    // A deliberate shutdown therefore adds no crash event. Waiting requests are not completed
    // here; their timers keep running.
    addEvent(CoreEvent{CoreEventType::crash, Json("socket done")});
    if (m_socket == socket) {
        socket->disconnect(this);
        socket->deleteLater();
        m_socket = nullptr;
        ++m_readerId;
        m_reader.reset();
    }
    m_connection.markDisconnecting(acceptGeneration);
}

QCoro::Task<std::optional<Json>> CoreService::invoke(ActionMethod method, Json data,
                                                     Micros timeout) {
    return invokeEncoded(method, data.dump(), timeout);
}

QCoro::Task<std::optional<Json>> CoreService::invokeEncoded(ActionMethod method,
                                                            std::string dataJson, Micros timeout) {
    // The time-out covers both phases: if waiting for readiness takes 30 of 180 seconds, 150
    // remain for the answer. Running out in the first phase throws, in the second it gives none.
    const qint64 deadline = clock().nowMicros() + timeout.count();
    auto ready = m_connection.ready();
    co_await foundation::withTimeout(
        ready.wait(), timeout,
        [timeout] { return std::make_exception_ptr(CoreTimeoutException(timeout)); }, &clock());
    co_return co_await sendAction(remainingUntil(deadline), method, std::move(dataJson));
}

QCoro::Task<std::optional<Json>> CoreService::sendAction(Micros timeout, ActionMethod method,
                                                         std::string dataJson) {
    const QString id = newRequestId(method);
    foundation::Completer<std::optional<Json>> completer;
    QPointer<CoreService> self(this);
    auto timer = clock().singleShot(timeout, [self, id] {
        if (self)
            self->completeRequest(id, std::nullopt);
    });
    // The entry must be there before writeLine runs, since that may complete the request at once
    // when the socket is gone. Without an entry this would count as a late arrival and the caller
    // would wait for the timer.
    m_pending.insert(id, PendingRequest{completer, timer});
    foundation::runDetached(writeLine(id, encodeRequestLine(method, dataJson, id)),
                            QStringLiteral("CoreService.writeLine"));
    co_return co_await completer;
}

// A request the socket is gone for (the core is being stopped) ends at once without an answer,
// instead of waiting out its time-out.
QCoro::Task<> CoreService::writeLine(QString id, QByteArray line) {
    QPointer<CoreService> self(this);
    auto ready = m_connection.ready();
    co_await ready;
    // The service may have been destroyed during the wait, so from here on members are reached
    // through the guarded pointer.
    if (!self)
        co_return;
    if (!self->m_socket) {
        self->completeRequest(id, std::nullopt);
        co_return;
    }
    self->m_socket->write(line);
}

// Answers, time-outs, a missing socket and shutdown all end a request here. The first to come
// removes the entry; a later one for the same id finds nothing and is merely counted and logged.
void CoreService::completeRequest(const QString& id, std::optional<Json> value) {
    const auto it = m_pending.find(id);
    if (it == m_pending.end()) {
        ++m_lateArrivalCount;
        AppLogger::log(
            QStringLiteral("CoreService: ignoring late/unknown response for request id=") + id +
                QStringLiteral(" (lateArrivalCount=") + QString::number(m_lateArrivalCount) + u')',
            LogLevel::warning);
        return;
    }
    PendingRequest pending = std::move(it.value());
    // Erased before completing, because completing can resume a caller that sends another request
    // and changes the hash, which would make the iterator invalid.
    m_pending.erase(it);
    pending.timer.cancel();
    if (!pending.completer.isCompleted())
        pending.completer.complete(std::move(value));
}

void CoreService::failAllPending() {
    // Works on a copy of the keys, as completeRequest removes entries from the hash during the
    // loop.
    const auto ids = m_pending.keys();
    for (const auto& id : ids)
        completeRequest(id, std::nullopt);
}

void CoreService::closeSocket() {
    if (!m_socket)
        return;
    QLocalSocket* socket = m_socket;
    // The members are cleared and the signals cut before disconnecting, so the closing itself is
    // not taken for a lost connection.
    m_socket = nullptr;
    ++m_readerId;
    m_reader.reset();
    socket->disconnect(this);
    socket->disconnectFromServer();
    socket->deleteLater();
}

QCoro::Task<>
CoreService::stopWhenLaunched(foundation::SharedTask<std::shared_ptr<CoreProcess>> launch) {
    try {
        auto process = co_await launch.get();
        co_await process->stop();
    } catch (...) {
        // It never ran: nothing to stop.
    }
}

QCoro::Task<> CoreService::stopLaunched(std::shared_ptr<CoreProcess> process) {
    co_await process->stop();
}

QCoro::Task<> CoreService::stopProcess() {
    // Taking the pointer out first means a second call finds nothing to stop, while the local copy
    // keeps the process object alive until stop has finished.
    auto process = std::move(m_process);
    if (process)
        co_await process->stop();
}

QCoro::Task<bool> CoreService::shutdown() {
    // The socket goes before the requests are completed: a resumed caller that sends again cannot
    // write to a core that is about to stop.
    closeSocket();
    failAllPending();
    co_await stopProcess();
    m_connection.markClosed();
    co_return true;
}

QCoro::Task<bool> CoreService::releaseServer() {
    QObject::disconnect(m_acceptSubscription);
    // Cleared so that a later start sees the newly bound server as a different one and subscribes
    // to it.
    m_listening = nullptr;
    m_serverSocket.release();
    co_return true;
}

} // namespace norvane::core
