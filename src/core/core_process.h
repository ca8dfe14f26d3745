#pragma once

#include "foundation/async/clock.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

// NorvaneCore beside the running executable.
[[nodiscard]] QString coreExecutablePath();

// One launched core executable. Both of its output streams go to the app log at warning level,
// exactly as received.
class CoreProcess {
public:
    struct Options {
        QString program;                                // empty: coreExecutablePath()
        std::optional<QProcessEnvironment> environment; // none: the client's own
        foundation::Micros stopGrace = std::chrono::seconds(3);
        foundation::Clock* clock = nullptr;
    };

    // Starts the program directly (no shell) with the socket path as its only argument.
    // `spawned` gets the process id as soon as it exists (the core may connect before the
    // launch completes). Fails when the program cannot be launched.
    static QCoro::Task<std::shared_ptr<CoreProcess>>
    launch(Options options, QString socketPath, std::function<void(qint64)> spawned = {});

    ~CoreProcess();
    CoreProcess(const CoreProcess&) = delete;
    CoreProcess& operator=(const CoreProcess&) = delete;

    // Asks the process to end, waits up to the grace period, then kills it; never fails.
    QCoro::Task<> stop();

    [[nodiscard]] qint64 processId() const { return m_pid; }
    [[nodiscard]] bool isRunning() const;

private:
    CoreProcess(Options options, QProcess* process);
    [[nodiscard]] foundation::Clock& clock() const;

    Options m_options;
    QProcess* m_process;
    qint64 m_pid;
};

} // namespace norvane::core
