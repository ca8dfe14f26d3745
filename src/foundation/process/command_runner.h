#pragma once

#include "foundation/async/clock.h"
#include "foundation/errors/app_error.h"

#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// What one finished program run gave back. A program killed by a signal reports exit code -1.
struct CommandResult {
    int exitCode = 0;
    QString standardOutput;
    QString standardError;

    // The usual reading of a tool's run: a non-zero exit or any error text means it failed.
    [[nodiscard]] bool failed() const {
        return exitCode != 0 || !standardError.trimmed().isEmpty();
    }
    bool operator==(const CommandResult&) const = default;
};

// The program could not be run at all (a non-zero exit is not an error of the runner).
class CommandError : public AppError {
public:
    CommandError(QString code, QString message) : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("CommandError"); }
};

namespace command_errors {
inline const QString notAbsolute = QStringLiteral("COMMAND_PROGRAM_NOT_ABSOLUTE");
inline const QString startFailed = QStringLiteral("COMMAND_START_FAILED");
inline const QString timedOut = QStringLiteral("COMMAND_TIMEOUT");
} // namespace command_errors

// Runs a program by absolute path with an argument list, never through a shell, so no argument
// is ever split, expanded or interpreted. A run that outlives its time-out is killed and fails
// with a TimeoutError (code COMMAND_TIMEOUT); the time-out runs on Clock::current().
class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    [[nodiscard]] QCoro::Task<CommandResult> run(QString program, QStringList arguments,
                                                 std::optional<Micros> timeout = std::nullopt) {
        return execute(std::move(program), std::move(arguments), timeout);
    }

protected:
    virtual QCoro::Task<CommandResult> execute(QString program, QStringList arguments,
                                               std::optional<Micros> timeout) = 0;
};

// The real runner on QProcess. Standard input is the null device; both outputs are read as UTF-8.
class ProcessCommandRunner final : public CommandRunner {
protected:
    QCoro::Task<CommandResult> execute(QString program, QStringList arguments,
                                       std::optional<Micros> timeout) override;
};

} // namespace norvane::foundation
