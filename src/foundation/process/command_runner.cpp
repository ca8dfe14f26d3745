#include "foundation/process/command_runner.h"

#include "foundation/async/completer.h"

#include <QDir>
#include <QProcess>
#include <memory>

namespace norvane::foundation {

namespace {

struct ProcessDeleter {
    void operator()(QProcess* process) const {
        // The run often ends inside one of the process's own signals, so the object is deleted
        // from the event loop; nothing may complete the run after it is over.
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        if (process->state() != QProcess::NotRunning)
            process->kill();
        process->deleteLater();
    }
};

} // namespace

QCoro::Task<CommandResult> ProcessCommandRunner::execute(QString program, QStringList arguments,
                                                         std::optional<Micros> timeout) {
    if (!QDir::isAbsolutePath(program))
        throw CommandError(command_errors::notAbsolute,
                           QStringLiteral("Program must be given by absolute path: ") + program);

    std::unique_ptr<QProcess, ProcessDeleter> process(new QProcess);
    QProcess* raw = process.get();
    raw->setProgram(program);
    raw->setArguments(arguments);
    raw->setStandardInputFile(QProcess::nullDevice());
    raw->setProcessChannelMode(QProcess::SeparateChannels);

    Completer<CommandResult> done;
    QObject::connect(raw, &QProcess::finished, raw,
                     [raw, done](int exitCode, QProcess::ExitStatus status) mutable {
                         done.complete(
                             CommandResult{status == QProcess::NormalExit ? exitCode : -1,
                                           QString::fromUtf8(raw->readAllStandardOutput()),
                                           QString::fromUtf8(raw->readAllStandardError())});
                     });
    QObject::connect(
        raw, &QProcess::errorOccurred, raw,
        [raw, done, program](QProcess::ProcessError error) mutable {
            if (error != QProcess::FailedToStart)
                return; // a crash still ends in finished()
            done.completeError(std::make_exception_ptr(CommandError(
                command_errors::startFailed,
                QStringLiteral("Cannot start %1: %2").arg(program, raw->errorString()))));
        });

    TimerHandle timer;
    if (timeout) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*timeout).count();
        timer = Clock::current().singleShot(*timeout, [raw, done, program, ms]() mutable {
            if (done.isCompleted())
                return;
            done.completeError(std::make_exception_ptr(
                TimeoutError(QStringLiteral("%1 did not finish within %2 ms").arg(program).arg(ms),
                             command_errors::timedOut)));
            raw->kill();
        });
    }

    raw->start(QIODevice::ReadOnly);
    try {
        CommandResult result = co_await done.wait();
        timer.cancel();
        co_return result;
    } catch (...) {
        timer.cancel();
        throw;
    }
}

} // namespace norvane::foundation
