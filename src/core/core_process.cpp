#include "core/core_process.h"

#include "core/utf8_line_splitter.h"
#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace norvane::core {

using foundation::Completer;

QString coreExecutablePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("NorvaneCore"));
}

namespace {
void forwardOutput(QProcess* process, QProcess::ProcessChannel channel,
                   const std::shared_ptr<StrictUtf8Decoder>& decoder) {
    process->setReadChannel(channel);
    const QByteArray chunk = process->readAll();
    foundation::guarded(QStringLiteral("core output"), [&] {
        const QString text = decoder->decode(chunk);
        if (!text.isEmpty())
            foundation::AppLogger::log(text, foundation::LogLevel::warning);
    });
}

// Completes when the process has finished (at once when it is not running).
Completer<void> finishedSignal(QProcess* process) {
    Completer<void> finished;
    if (process->state() == QProcess::NotRunning) {
        finished.complete();
        return finished;
    }
    QObject::connect(process, &QProcess::finished, process,
                     [finished]() mutable { finished.complete(); });
    return finished;
}

QCoro::Task<bool> waitFinished(Completer<void> finished, foundation::Clock& clock,
                               foundation::Micros limit) {
    if (finished.isCompleted())
        co_return true;
    auto timer = clock.singleShot(limit, [finished]() mutable { finished.complete(); });
    co_await finished;
    timer.cancel();
    co_return true;
}
} // namespace

CoreProcess::CoreProcess(Options options, QProcess* process)
    : m_options(std::move(options)), m_process(process), m_pid(process->processId()) {}

CoreProcess::~CoreProcess() {
    if (!m_process)
        return;
    m_process->disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    delete m_process;
}

foundation::Clock& CoreProcess::clock() const {
    return m_options.clock ? *m_options.clock : foundation::Clock::current();
}

bool CoreProcess::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

QCoro::Task<std::shared_ptr<CoreProcess>> CoreProcess::launch(Options options, QString socketPath,
                                                              std::function<void(qint64)> spawned) {
    auto* process = new QProcess();
    process->setProgram(options.program.isEmpty() ? coreExecutablePath() : options.program);
    process->setArguments({socketPath});
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (options.environment)
        process->setProcessEnvironment(*options.environment);
    auto out = std::make_shared<StrictUtf8Decoder>();
    auto err = std::make_shared<StrictUtf8Decoder>();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, out] { forwardOutput(process, QProcess::StandardOutput, out); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process, err] { forwardOutput(process, QProcess::StandardError, err); });

    Completer<void> started;
    QObject::connect(process, &QProcess::started, process,
                     [started]() mutable { started.complete(); });
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [started, process](QProcess::ProcessError error) mutable {
            if (error == QProcess::FailedToStart)
                started.completeError(std::make_exception_ptr(foundation::AppError(
                    QStringLiteral("CORE_LAUNCH_FAILED"),
                    process->program() + QStringLiteral(": ") + process->errorString())));
        });
    process->start();
    if (spawned && process->processId() > 0)
        spawned(process->processId());
    try {
        co_await started;
    } catch (...) {
        process->deleteLater();
        throw;
    }
    co_return std::shared_ptr<CoreProcess>(new CoreProcess(std::move(options), process));
}

QCoro::Task<> CoreProcess::stop() {
    QProcess* process = std::exchange(m_process, nullptr);
    if (!process)
        co_return;
    if (process->state() != QProcess::NotRunning) {
        auto finished = finishedSignal(process);
        process->terminate();
        co_await waitFinished(finished, clock(), m_options.stopGrace);
        if (process->state() != QProcess::NotRunning) {
            foundation::AppLogger::log(
                QStringLiteral("CoreProcess: the core did not exit in time, killing it"),
                foundation::LogLevel::warning);
            process->kill();
            co_await waitFinished(finishedSignal(process), clock(), m_options.stopGrace);
        }
    }
    process->deleteLater();
}

} // namespace norvane::core
