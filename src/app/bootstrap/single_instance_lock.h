#pragma once

#include "foundation/errors/app_error.h"

#include <QString>
#include <boost/describe/enum.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

enum class SingleInstanceLockResult {
    acquired,
    alreadyRunning,
    permissionDenied,
    corrupt,
    ioError
};
BOOST_DESCRIBE_ENUM(SingleInstanceLockResult, acquired, alreadyRunning, permissionDenied, corrupt,
                    ioError)

// "SingleInstanceLockResult.<member>"
[[nodiscard]] QString toString(SingleInstanceLockResult result);

// Raised by the window stage for every result other than acquired and alreadyRunning.
class SingleInstanceLockException : public foundation::AppError {
public:
    SingleInstanceLockException(SingleInstanceLockResult result, QString message);
    // "Single instance lock acquisition failed with result: SingleInstanceLockResult.<member>"
    [[nodiscard]] static SingleInstanceLockException forResult(SingleInstanceLockResult result);

    [[nodiscard]] SingleInstanceLockResult result() const noexcept { return m_result; }
    // What made the lock unusable, as the system reported it; empty when not known.
    [[nodiscard]] const QString& cause() const noexcept { return m_cause; }
    void setCause(QString cause) { m_cause = std::move(cause); }
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("SingleInstanceLockException");
    }
    // "SingleInstanceLockException(SingleInstanceLockResult.<member>): message"
    [[nodiscard]] QString toString() const override;

private:
    SingleInstanceLockResult m_result;
    QString m_cause;
};

// The system calls of the lock. Failures throw FileSystemError with the OS error number; tests
// inject failures that file modes cannot cause when running as root.
class LockFileOps {
public:
    virtual ~LockFileOps() = default;
    // What exists at the path, following links: none when nothing does.
    enum class Kind { regularFile, other };
    [[nodiscard]] virtual std::optional<Kind> inspect(const QString& path);
    // Creates the file when missing and opens it for writing, emptying it.
    [[nodiscard]] virtual int openForWrite(const QString& path);
    // Exclusive whole-file lock, without waiting.
    virtual void lockExclusive(int fd, const QString& path);
    virtual void unlock(int fd);
    virtual void close(int fd);
};

// One interactive instance per user: an exclusive, non-blocking lock on "Norvane.lock" in the
// data directory, held until released or the process ends (the OS drops it then, so a file left
// by a crash is reused). Errors are classified by OS error number.
class SingleInstanceLock {
public:
    using PathProvider = std::function<QCoro::Task<QString>()>;
    static constexpr const char* fileName = "Norvane.lock";

    // By default the lock file lies in the data directory of the process-wide AppPath.
    explicit SingleInstanceLock(PathProvider lockPath = {},
                                std::shared_ptr<LockFileOps> ops = std::make_shared<LockFileOps>());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Never throws.
    [[nodiscard]] QCoro::Task<SingleInstanceLockResult> acquire();
    QCoro::Task<void> release();
    [[nodiscard]] bool isHeld() const { return m_fd >= 0; }
    // Why the last acquire did not take the lock; empty after it did.
    [[nodiscard]] const QString& lastFailure() const { return m_lastFailure; }

    [[nodiscard]] static SingleInstanceLockResult classify(const std::exception_ptr& error);

    [[nodiscard]] static SingleInstanceLock& instance();

private:
    void releaseNow() noexcept;

    PathProvider m_lockPath;
    std::shared_ptr<LockFileOps> m_ops;
    int m_fd = -1;
    QString m_lastFailure;
};

// The start-up's use of the lock: held, or the process ends with status 0 when another instance
// holds it (`exitProcess` returns only in tests, which then see the alreadyRunning failure); any
// other result raises SingleInstanceLockException.
QCoro::Task<> acquireOrExit(SingleInstanceLock& lock, std::function<void(int status)> exitProcess);

// Ends the process at once: nothing of this instance needs saving yet.
void exitAtOnce(int status);

} // namespace norvane::app
