#include "app/bootstrap/single_instance_lock.h"

#include "foundation/files/app_path.h"
#include "foundation/files/file_system_error.h"
#include "foundation/log/app_logger.h"

#include <QDir>
#include <boost/describe/enum_to_string.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvane::app {

using foundation::FileSystemError;

QString toString(SingleInstanceLockResult result) {
    return QStringLiteral("SingleInstanceLockResult.") +
           QString::fromLatin1(boost::describe::enum_to_string(result, "?"));
}

SingleInstanceLockException::SingleInstanceLockException(SingleInstanceLockResult result,
                                                         QString message)
    : AppError(QStringLiteral("SINGLE_INSTANCE_LOCK_FAILED"), std::move(message)),
      m_result(result) {}

SingleInstanceLockException
SingleInstanceLockException::forResult(SingleInstanceLockResult result) {
    return SingleInstanceLockException(
        result, QStringLiteral("Single instance lock acquisition failed with result: ") +
                    app::toString(result));
}

QString SingleInstanceLockException::toString() const {
    return typeName() + u'(' + app::toString(m_result) + QStringLiteral("): ") + message();
}

std::optional<LockFileOps::Kind> LockFileOps::inspect(const QString& path) {
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileSystemError::fromErrno(QStringLiteral("Cannot inspect file"), path, errno);
    }
    return S_ISREG(st.st_mode) ? Kind::regularFile : Kind::other;
}

int LockFileOps::openForWrite(const QString& path) {
    int fd;
    do {
        fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot open file"), path, errno);
    return fd;
}

void LockFileOps::lockExclusive(int fd, const QString& path) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot take the file lock"), path, errno);
}

void LockFileOps::unlock(int fd) {
    ::flock(fd, LOCK_UN);
}

void LockFileOps::close(int fd) {
    ::close(fd);
}

namespace {

QCoro::Task<QString> defaultLockPath() {
    const QString data = co_await foundation::dataDirPath();
    co_return QDir::cleanPath(data + u'/' + QLatin1String(SingleInstanceLock::fileName));
}

bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (text.contains(QLatin1String(part)))
            return true;
    return false;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(PathProvider lockPath, std::shared_ptr<LockFileOps> ops)
    : m_lockPath(lockPath ? std::move(lockPath) : PathProvider(defaultLockPath)),
      m_ops(std::move(ops)) {}

SingleInstanceLock::~SingleInstanceLock() {
    releaseNow();
}

QCoro::Task<SingleInstanceLockResult> SingleInstanceLock::acquire() {
    if (m_fd >= 0)
        co_return SingleInstanceLockResult::acquired;
    int fd = -1;
    try {
        const QString path = co_await m_lockPath();
        if (m_fd >= 0) // another acquire finished while the path was resolved
            co_return SingleInstanceLockResult::acquired;
        const auto kind = m_ops->inspect(path);
        if (kind && *kind != LockFileOps::Kind::regularFile) {
            m_lastFailure = path + QStringLiteral(" is not a regular file");
            co_return SingleInstanceLockResult::corrupt;
        }
        fd = m_ops->openForWrite(path);
        m_ops->lockExclusive(fd, path);
        m_fd = fd;
        m_lastFailure.clear();
        co_return SingleInstanceLockResult::acquired;
    } catch (...) {
        m_lastFailure = foundation::describeError(std::current_exception());
        if (fd >= 0) {
            try {
                m_ops->close(fd);
            } catch (...) {
            }
        }
        co_return classify(std::current_exception());
    }
}

QCoro::Task<void> SingleInstanceLock::release() {
    releaseNow();
    co_return;
}

void SingleInstanceLock::releaseNow() noexcept {
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    try {
        m_ops->unlock(fd);
    } catch (...) {
    }
    try {
        m_ops->close(fd);
    } catch (...) {
    }
}

SingleInstanceLockResult SingleInstanceLock::classify(const std::exception_ptr& error) {
    using R = SingleInstanceLockResult;
    try {
        std::rethrow_exception(error);
    } catch (const FileSystemError& e) {
        const auto& os = e.osError();
        const QString text = (e.message() + u' ' + (os ? os->message : QString())).toLower();
        // The numbers are this system's own, so EAGAIN is 11 here and 35 on macOS, and an I/O
        // error is never mistaken for a lock held by another instance.
        const int n = os ? os->number : 0;
        if (n == EACCES || containsAny(text, {"permission denied", "access is denied"}))
            return R::permissionDenied;
        if ((os && (n == EAGAIN || n == EWOULDBLOCK)) ||
            containsAny(text, {"resource temporarily unavailable", "locked", "sharing violation",
                               "lock violation", "already locked", "overlapping"}))
            return R::alreadyRunning;
        if ((os && n == EISDIR) || containsAny(text, {"is a directory", "corrupt"}))
            return R::corrupt;
    } catch (...) {
    }
    const QString text = foundation::describeError(error).toLower();
    if (containsAny(text, {"permission denied", "access is denied"}))
        return R::permissionDenied;
    if (containsAny(text,
                    {"resource temporarily unavailable", "already locked", "sharing violation"}))
        return R::alreadyRunning;
    if (containsAny(text, {"is a directory", "corrupt"}))
        return R::corrupt;
    return R::ioError;
}

SingleInstanceLock& SingleInstanceLock::instance() {
    static SingleInstanceLock lock;
    return lock;
}

QCoro::Task<> acquireOrExit(SingleInstanceLock& lock, std::function<void(int status)> exitProcess) {
    auto acquiring = lock.acquire();
    const SingleInstanceLockResult result = co_await std::move(acquiring);
    if (result == SingleInstanceLockResult::acquired)
        co_return;
    if (result == SingleInstanceLockResult::alreadyRunning)
        (exitProcess ? exitProcess : exitAtOnce)(0);
    auto failure = SingleInstanceLockException::forResult(result);
    failure.setCause(lock.lastFailure());
    foundation::AppLogger::log(failure.toString() + QStringLiteral(": ") + lock.lastFailure(),
                               foundation::LogLevel::error);
    throw failure;
}

void exitAtOnce(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace norvane::app
