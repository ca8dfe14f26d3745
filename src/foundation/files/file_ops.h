#pragma once

#include <QByteArray>
#include <QString>

namespace norvane::foundation {

// The file operations the atomic writer is built from. Every failure throws a FileSystemError
// carrying the OS error number. Tests derive from PosixFileOps to inject failures that file
// modes cannot produce when the tests run as root.
class FileOps {
public:
    virtual ~FileOps() = default;

    virtual void createDirectories(const QString& dir) = 0;
    [[nodiscard]] virtual bool exists(const QString& path) = 0;
    // Opens for writing only, creating (with the mode) or emptying the file; returns the
    // descriptor.
    [[nodiscard]] virtual int openForWrite(const QString& path, int mode) = 0;
    virtual void writeAll(int fd, const QByteArray& bytes, const QString& path) = 0;
    // Flushes the file's content to stable storage.
    virtual void flush(int fd, const QString& path) = 0;
    virtual void close(int fd, const QString& path) = 0;
    virtual void rename(const QString& from, const QString& to) = 0;
    // The file, or the directory (not followed through a link) with all it holds: what was
    // moved aside from the target may be either.
    virtual void remove(const QString& path) = 0;
};

class PosixFileOps : public FileOps {
public:
    void createDirectories(const QString& dir) override;
    [[nodiscard]] bool exists(const QString& path) override;
    [[nodiscard]] int openForWrite(const QString& path, int mode) override;
    void writeAll(int fd, const QByteArray& bytes, const QString& path) override;
    void flush(int fd, const QString& path) override;
    void close(int fd, const QString& path) override;
    void rename(const QString& from, const QString& to) override;
    void remove(const QString& path) override;
};

} // namespace norvane::foundation
