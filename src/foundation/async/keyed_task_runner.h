#pragma once

#include "foundation/async/completer.h"

#include <QString>
#include <boost/describe/enum.hpp>
#include <exception>
#include <functional>
#include <map>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

enum class OperationStatus { superseded, success, failure };
BOOST_DESCRIBE_ENUM(OperationStatus, superseded, success, failure)

// Outcome of one submitted step. A success carries no value.
struct TaskResult {
    OperationStatus outcome = OperationStatus::success;
    std::exception_ptr error;
    QString stackTrace;

    static TaskResult superseded() { return {OperationStatus::superseded, {}, {}}; }
    static TaskResult success() { return {OperationStatus::success, {}, {}}; }
    static TaskResult failure(std::exception_ptr error, QString stackTrace = {}) {
        return {OperationStatus::failure, std::move(error), std::move(stackTrace)};
    }
    [[nodiscard]] bool isSuperseded() const { return outcome == OperationStatus::superseded; }
    [[nodiscard]] bool isSuccess() const { return outcome == OperationStatus::success; }
    [[nodiscard]] bool isFailure() const { return outcome == OperationStatus::failure; }
    // Raises a failure's error again; success and superseded pass quietly.
    void rethrowIfFailure() const;
};

class KeyedTaskRunner;

// Handed to a step when it starts; long steps check isCurrent() after each await.
class TaskTicket {
public:
    TaskTicket(QString key, qint64 generation, const KeyedTaskRunner* runner)
        : m_key(std::move(key)), m_generation(generation), m_runner(runner) {}
    [[nodiscard]] const QString& key() const { return m_key; }
    [[nodiscard]] qint64 generation() const { return m_generation; }
    [[nodiscard]] bool isCurrent() const;

private:
    QString m_key;
    qint64 m_generation;
    const KeyedTaskRunner* m_runner;
};

// Keyed latest-wins queue: one step at a time per key; a waiting step is dropped when a newer
// one arrives, and a step that finishes after a newer submission reports superseded.
class KeyedTaskRunner {
public:
    using Step = std::function<QCoro::Task<>(TaskTicket)>;

    KeyedTaskRunner() = default;
    KeyedTaskRunner(const KeyedTaskRunner&) = delete;
    KeyedTaskRunner& operator=(const KeyedTaskRunner&) = delete;

    static KeyedTaskRunner& instance();

    // Always completes normally: a failing step yields a failure result.
    QCoro::Task<TaskResult> run(const QString& key, Step step);

    [[nodiscard]] qint64 generation(const QString& key) const;
    [[nodiscard]] bool isRunning(const QString& key) const;

private:
    struct Pending {
        TaskTicket ticket;
        Step step;
        Completer<TaskResult> result;
    };
    struct KeyState {
        qint64 generation = 0;
        bool running = false;
        std::optional<Pending> pending;
    };

    QCoro::Task<> drain(QString key);
    QCoro::Task<> start(Pending pending);

    std::map<QString, KeyState> m_keys;
};

// Keys of work that must not overlap.
namespace runner_keys {
inline const QString vpnLifecycle = QStringLiteral("vpn-lifecycle");
inline const QString coreConfig = QStringLiteral("core-config");
inline const QString systemProxy = QStringLiteral("system-proxy");
inline const QString osSystemProxy = QStringLiteral("proxy-manager:os-system-proxy");
inline const QString hotkeyManager = QStringLiteral("hotkey-manager");
inline const QString connectivityManager = QStringLiteral("connectivity-manager");
} // namespace runner_keys

} // namespace norvane::foundation
