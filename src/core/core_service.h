#pragma once

// moc cannot parse the standard <concepts> header that the completer pulls in.
#ifndef Q_MOC_RUN
#include "core/core_connection.h"
#include "core/core_event_manager.h"
#include "core/core_line_reader.h"
#include "core/core_process.h"
#include "core/core_protocol.h"
#include "core/core_server_socket.h"
#include "foundation/async/clock.h"
#include "foundation/async/completer.h"
#include "foundation/async/task_util.h"
#endif

#include <QHash>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

// Owns everything that links the client to the running core: the listening socket, the core
// process, the one live connection, the requests waiting for an answer and the connection state.
// A newer start silently wins over an older one through the connection's generation.
class CoreService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoreService)

public:
    static constexpr foundation::Micros defaultTimeout = std::chrono::seconds(180);
    static constexpr foundation::Micros startTimeout = std::chrono::seconds(15);

    struct Options {
        CoreProcess::Options process;
        QString socketPath;                 // empty: coreSocketPath()
        foundation::Clock* clock = nullptr; // none: the current clock
        CoreEventManager* events = nullptr; // none: the process-wide manager
    };

    CoreService();
    explicit CoreService(Options options, QObject* parent = nullptr);
    ~CoreService() override;

    // Starts (or restarts) the core; completes when it has connected back.
    QCoro::Task<> start();
    // Tears the connection and the process down; every waiting request completes with none.
    QCoro::Task<bool> shutdown();
    // The answer's data, or none when no answer came in time or the service shut down. Fails
    // only while waiting for readiness.
    QCoro::Task<std::optional<Json>> invoke(ActionMethod method, Json data = nullptr,
                                            foundation::Micros timeout = defaultTimeout);
    // The same with the data given as its JSON text, already serialised (off this thread).
    QCoro::Task<std::optional<Json>> invokeEncoded(ActionMethod method, std::string dataJson,
                                                   foundation::Micros timeout = defaultTimeout);
    // At exit: closes the listening socket and deletes its file.
    QCoro::Task<bool> releaseServer();
    [[nodiscard]] QCoro::Task<> readyFuture() const;

    [[nodiscard]] int lateArrivalCount() const { return m_lateArrivalCount; }
    [[nodiscard]] CoreConnectionState state() const { return m_connection.state(); }
    [[nodiscard]] int generation() const { return m_connection.generation(); }
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_pending.size()); }
    [[nodiscard]] const QString& socketPath() const { return m_socketPath; }
    [[nodiscard]] bool hasCoreProcess() const { return m_process != nullptr; }
    [[nodiscard]] std::optional<qint64> coreProcessId() const;

private:
    struct PendingRequest {
        foundation::Completer<std::optional<Json>> completer;
        foundation::TimerHandle timer;
    };

    [[nodiscard]] foundation::Clock& clock() const;
    [[nodiscard]] foundation::Micros remainingUntil(qint64 deadline) const;
    void listenOn(QLocalServer* server);
    void acceptPending();
    void onCoreConnected(int acceptGeneration, QLocalSocket* socket);
    void onLines(int reader, int acceptGeneration, const QPointer<QLocalSocket>& socket,
                 CoreLineReader::Batch& batch);
    void onSocketDone(int acceptGeneration, QLocalSocket* socket);
    void addEvent(CoreEvent event);
    QCoro::Task<std::optional<Json>> sendAction(foundation::Micros timeout, ActionMethod method,
                                                std::string dataJson);
    QCoro::Task<> writeLine(QString id, QByteArray line);
    void completeRequest(const QString& id, std::optional<Json> value);
    void failAllPending();
    void closeSocket();
    QCoro::Task<> stopProcess();
    static QCoro::Task<> stopLaunched(std::shared_ptr<CoreProcess> process);
    static QCoro::Task<>
    stopWhenLaunched(foundation::SharedTask<std::shared_ptr<CoreProcess>> launch);

    Options m_options;
    QString m_socketPath;
    CoreServerSocket m_serverSocket;
    CoreConnection m_connection;
    std::shared_ptr<CoreProcess> m_process;
    qint64 m_expectedPeer = 0;    // the process launched for the current generation
    int m_acceptedGeneration = 0; // the generation whose one connection was taken
    QPointer<QLocalServer> m_listening;
    QMetaObject::Connection m_acceptSubscription;
    int m_acceptGeneration = 0;
    QPointer<QLocalSocket> m_socket;
    // Reads the current socket's lines on its own thread.
    std::unique_ptr<CoreLineReader> m_reader;
    int m_readerId = 0; // which reader's lines are still taken
    QHash<QString, PendingRequest> m_pending;
    int m_lateArrivalCount = 0;
};

} // namespace norvane::core
