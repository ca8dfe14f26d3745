#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace norvane::test {

// Writes an executable /bin/sh script that stands in for a tool; gives its path (empty when it
// cannot be written).
inline QString writeShellScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
        return {};
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace norvane::test
