#pragma once

#include <QList>
#include <QString>

namespace norvane::foundation {

// A file of the app's own that could not be read as what it holds, and where it went.
struct SetAsideFile {
    QString path;
    QString aside;
    QString cause;
    bool operator==(const SetAsideFile&) const = default;
};

// Moves a damaged file (or whatever stands at its path) to "<path>.corrupt-<UTC time>" so the
// app can start afresh without losing it, and logs the cause as it is. Gives the new path;
// fails with FileSystemError when the move fails. Each move is kept for `takeSetAsideFiles`.
QString setAsideDamagedFile(const QString& path, const QString& cause);

// The files moved aside in this process since the last call, oldest first.
[[nodiscard]] QList<SetAsideFile> takeSetAsideFiles();

} // namespace norvane::foundation
