/*
 * Replaces a file's content through a temporary file in the same directory, with a fallback for a
 * rename that fails over an existing target. A write call takes its place in the queue of its
 * path, then the coroutine waits for the write before it and hands the blocking steps to the
 * executor. Those steps run from staging to rename and, if need be, to the backup swap, and touch
 * the disk through the shared file operations. The queue table has no lock, so calls to write
 * belong on one thread. Reading a file is separate and does not join the queue.
 */
#include "foundation/files/atomic_file_writer.h"

#include "foundation/async/task_util.h"
#include "foundation/files/file_system_error.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace norvane::foundation {

namespace {

QString randomHex12() {
    QString out;
    out.reserve(12);
    // Jobs may run on several pool threads at once, and the system generator may be shared between
    // threads.
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < 12; ++i)
        out += QString::number(random->bounded(16), 16);
    return out;
}

QString q(const QString& path) {
    return u'"' + path + u'"';
}

// The side files share the target's directory because a rename cannot cross file systems.
// "dir/a.json" gives prefix "dir/", base name "a.json" and directory "dir".
struct Target {
    QString path;
    QString directory; // where the side files go
    QString prefix;    // directory part of the path, with its trailing separator
    QString baseName;

    explicit Target(QString p) : path(std::move(p)) {
        // Without a slash the index is -1, so the prefix is empty, the base name is the whole path
        // and the directory is ".". For "/a.json" the index is 0, and the directory must be "/"
        // because the text before the slash is empty.
        const qsizetype slash = path.lastIndexOf(u'/');
        prefix = path.left(slash + 1);
        baseName = path.mid(slash + 1);
        directory = slash < 0    ? QStringLiteral(".")
                    : slash == 0 ? QStringLiteral("/")
                                 : path.left(slash);
    }
};

// Cleanup runs while another error is being reported or after the commit has succeeded, so its own
// failure must not replace that outcome.
void deleteQuietly(FileOps& ops, const QString& path) {
    try {
        if (ops.exists(path))
            ops.remove(path);
    } catch (...) {
    }
}

QString errorText(const std::exception_ptr& error) {
    return describeError(error);
}

// Entered with the staged file complete and the target still in place. The error texts e1 to e4
// follow the order of the attempts, so the final message tells the whole chain.
void backupSwap(FileOps& ops, const Target& target, const QString& temp, const QString& e1) {
    const QString backup = target.prefix + AtomicFileWriter::backupName(target.baseName);
    const QString head = QStringLiteral("primary rename onto ") + q(target.path) +
                         QStringLiteral(" failed (") + e1 + u')';
    try {
        ops.rename(target.path, backup);
    } catch (...) {
        const QString e2 = errorText(std::current_exception());
        deleteQuietly(ops, temp);
        throw AtomicFileWriteException(
            atomic_write_codes::renameFailed,
            head +
                QStringLiteral(", and the backup-swap fallback could not move the existing "
                               "target aside: ") +
                e2);
    }
    // From here the old content exists under the backup name alone, so a failed commit must try to
    // move it back before reporting.
    try {
        ops.rename(temp, target.path);
    } catch (...) {
        const QString e3 = errorText(std::current_exception());
        try {
            ops.rename(backup, target.path);
        } catch (...) {
            // The backup is deliberately left on disk here and named in the message, since it
            // holds the sole copy of the old content. The staged file is still deleted.
            const QString e4 = errorText(std::current_exception());
            deleteQuietly(ops, temp);
            throw AtomicFileWriteException(
                atomic_write_codes::rollbackFailed,
                head + QStringLiteral(", the backup-swap fallback's commit also failed (") + e3 +
                    QStringLiteral("), AND rolling the original back from ") + q(backup) +
                    QStringLiteral(" failed (") + e4 +
                    QStringLiteral(") -- the original bytes are intact at ") + q(backup) +
                    QStringLiteral(" but were not restored to ") + q(target.path) +
                    QStringLiteral(" automatically."));
        }
        deleteQuietly(ops, temp);
        throw AtomicFileWriteException(
            atomic_write_codes::renameFailed,
            head + QStringLiteral(", and the backup-swap fallback's own commit also failed (") +
                e3 + QStringLiteral("); the original content was successfully rolled back and ") +
                q(target.path) + QStringLiteral(" is unchanged."));
    }
    // The new content is in place by now, so a backup that cannot be deleted does not fail the
    // write.
    deleteQuietly(ops, backup);
}

void writeBody(FileOps& ops, const Target& target, const QByteArray& bytes, int mode) {
    // This stands outside the try block, so a directory failure reaches the caller as the
    // FileSystemError it is, with no temporary file to clean up.
    if (!ops.exists(target.directory))
        ops.createDirectories(target.directory);

    const QString temp = target.prefix + AtomicFileWriter::tempName(target.baseName);
    int fd = -1;
    try {
        fd = ops.openForWrite(temp, mode);
        ops.writeAll(fd, bytes, temp);
        // Flushing before the rename keeps the target's name from pointing at content that has not
        // reached storage.
        ops.flush(fd, temp);
        // The descriptor is given up before close is called. If close throws, the handler sees -1
        // and does not close the same number twice, which could hit a file another thread has just
        // opened.
        const int open = fd;
        fd = -1;
        ops.close(open, temp);
    } catch (...) {
        const QString error = errorText(std::current_exception());
        if (fd >= 0) {
            try {
                ops.close(fd, temp);
            } catch (...) {
            }
        }
        deleteQuietly(ops, temp);
        throw AtomicFileWriteException(atomic_write_codes::stageFailed,
                                       QStringLiteral("failed writing/flushing temp file for ") +
                                           q(target.path) + QStringLiteral(": ") + error);
    }

    QString e1;
    try {
        ops.rename(temp, target.path);
        return;
    } catch (...) {
        e1 = errorText(std::current_exception());
    }
    // The backup swap makes sense just when there is something to move aside. If the check itself
    // throws, the target counts as missing and the rename error is reported.
    bool targetExists = false;
    try {
        targetExists = ops.exists(target.path);
    } catch (...) {
    }
    if (!targetExists) {
        deleteQuietly(ops, temp);
        throw AtomicFileWriteException(atomic_write_codes::renameFailed,
                                       QStringLiteral("failed to rename temp file onto ") +
                                           q(target.path) + QStringLiteral(": ") + e1);
    }
    backupSwap(ops, target, temp, e1);
}

// The parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> chained(Completer<void> previous, Completer<void> next,
                          std::shared_ptr<FileOps> ops, JobExecutor executor, QString path,
                          QByteArray bytes, int mode) {
    co_await previous;
    std::exception_ptr error;
    try {
        // The job owns copies of what it needs, as it runs on the executor's thread.
        std::function<void()> job = [ops, path, bytes, mode] {
            writeBody(*ops, Target(path), bytes, mode);
        };
        QCoro::Task<void> running = runBlocking<void>(executor, std::move(job));
        co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    // Completed on success and failure alike, and before the error is rethrown; otherwise one
    // failed write would block the later ones for this path.
    next.complete();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::shared_ptr<FileOps> ops, JobExecutor executor)
    : m_ops(std::move(ops)), m_executor(std::move(executor)) {}

QString AtomicFileWriter::tempName(const QString& baseName) {
    return u'.' + baseName + QStringLiteral(".atomic-tmp-") + randomHex12();
}

QString AtomicFileWriter::backupName(const QString& baseName) {
    return baseName + QStringLiteral(".atomicbak-") + randomHex12();
}

// Purely textual, so "a/./b" and "a//b" both become "a/b" and share one queue, without a look at
// the disk.
QString AtomicFileWriter::normalisePath(const QString& path) {
    return QDir::cleanPath(path);
}

QCoro::Task<void> AtomicFileWriter::write(const QString& path, QByteArray bytes, int mode) {
    const QString target = normalisePath(path);
    Completer<void> previous;
    if (auto it = m_tails.constFind(target); it != m_tails.cend())
        previous = *it;
    else
        previous.complete();
    // The new tail is stored before the write starts, so a later call for the same path waits for
    // this one. With calls A, B and C, B waits for A's completer and C for B's.
    Completer<void> next;
    m_tails.insert(target, next);
    SharedTask<void> result(
        chained(previous, next, m_ops, m_executor, target, std::move(bytes), mode));
    return result.get();
}

AtomicFileWriter& AtomicFileWriter::instance() {
    static AtomicFileWriter writer;
    return writer;
}

QCoro::Task<void> writeFileAtomically(const QString& path, QByteArray bytes, int mode) {
    return AtomicFileWriter::instance().write(path, std::move(bytes), mode);
}

// There is no suspension point, so the whole read happens on the calling thread, and an error is
// delivered through the task.
QCoro::Task<QByteArray> readFileBytes(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot open file"), path, errno);
    QByteArray out;
    char buffer[65536];
    for (;;) {
        // A read may return less than the buffer holds, so just a result of 0 ends the loop. A
        // file of 150000 bytes takes at least three reads with data: 65536, 65536 and 18928.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int number = errno;
            ::close(fd);
            throw FileSystemError::fromErrno(QStringLiteral("Cannot read file"), path, number);
        }
        if (n == 0)
            break;
        out.append(buffer, n);
    }
    ::close(fd);
    co_return out;
}

} // namespace norvane::foundation
