#pragma once

#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/background_job.h"
#include "foundation/files/file_ops.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

class AtomicFileWriteException : public AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("AtomicFileWriteException");
    }
};

namespace atomic_write_codes {
inline const QString stageFailed = QStringLiteral("ATOMIC_WRITE_STAGE_FAILED");
inline const QString renameFailed = QStringLiteral("ATOMIC_WRITE_RENAME_FAILED");
inline const QString rollbackFailed = QStringLiteral("ATOMIC_WRITE_ROLLBACK_FAILED");
} // namespace atomic_write_codes

// Writes files so that readers see the old or the new content, never a torn one: a temporary
// file beside the target is written and flushed, then renamed onto it; when that rename fails
// over an existing target, the target is moved aside first and put back if the commit fails.
// Writes to one (lexically normalised) path run one after another in call order; a failed write
// does not hold up the next. The blocking work runs on the executor, off the interface thread.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::shared_ptr<FileOps> ops = std::make_shared<PosixFileOps>(),
                              JobExecutor executor = threadPoolExecutor());

    // Fails with AtomicFileWriteException, or with the FileSystemError of creating the target's
    // directory. The file is created with the mode (less the umask) so a private file is never
    // readable by others, not even between the write and a later chmod.
    [[nodiscard]] QCoro::Task<void> write(const QString& path, QByteArray bytes, int mode = 0644);

    // "." + name + ".atomic-tmp-" + 12 random lower-case hex digits.
    [[nodiscard]] static QString tempName(const QString& baseName);
    [[nodiscard]] static QString backupName(const QString& baseName);
    // Removes "." segments, resolves "..", collapses separators; never made absolute.
    [[nodiscard]] static QString normalisePath(const QString& path);

    // The process-wide writer.
    [[nodiscard]] static AtomicFileWriter& instance();

private:
    std::shared_ptr<FileOps> m_ops;
    JobExecutor m_executor;
    // Normalised path -> completion of the last write queued for it (never fails).
    QHash<QString, Completer<void>> m_tails;
};

[[nodiscard]] QCoro::Task<void> writeFileAtomically(const QString& path, QByteArray bytes,
                                                    int mode = 0644);
// The whole file; fails with FileSystemError.
[[nodiscard]] QCoro::Task<QByteArray> readFileBytes(const QString& path);

} // namespace norvane::foundation
