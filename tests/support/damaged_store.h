#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <functional>

#include <unistd.h>

namespace norvane::test {

// The ways a store file is found damaged, each with a part of the cause it is logged with.
struct StoreDamage {
    const char* name;
    std::function<void(const QString& path)> apply;
    const char* cause;
};

inline void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline const StoreDamage storeDamages[] = {
    {"truncated", [](const QString& p) { writeFileBytes(p, R"({"config": "AAAA)"); }, "not JSON"},
    {"random bytes", [](const QString& p) { writeFileBytes(p, "\xd7\x1f\x00\x9c\xfe"); },
     "not JSON"},
    {"array", [](const QString& p) { writeFileBytes(p, R"(["not", "an object"])"); },
     "not a JSON object"},
    {"directory", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/inner")); },
     "Is a directory"},
    // A link to itself: unreadable even to root, unlike a file without read permission.
    {"unreadable",
     [](const QString& p) {
         ::symlink(QFile::encodeName(p).constData(), QFile::encodeName(p).constData());
     },
     "Too many levels of symbolic links"},
};

} // namespace norvane::test
