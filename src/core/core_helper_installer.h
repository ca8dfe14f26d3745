#pragma once

#include "foundation/process/command_runner.h"

#include <QString>
#include <boost/describe/enum.hpp>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

enum class AuthorizeCode { none, success, error };
BOOST_DESCRIBE_ENUM(AuthorizeCode, none, success, error)

// Owner, group and mode bits of a file as stat(2) reports them.
struct FileRights {
    QString owner;
    QString group;
    unsigned mode = 0;
};
// The rights of the file itself (a link is not followed), or none when it cannot be read.
[[nodiscard]] std::optional<FileRights> readFileRights(const QString& path);

// Gives the bundled core executable the rights TUN mode needs (owner root:admin, set-user-ID and
// set-group-ID) through one administrator prompt. The path only ever travels as an argument,
// never inside a shell command, and the rights are read with stat(2), not by a command.
class CoreHelperInstaller {
public:
    static inline const QString osascriptProgram = QStringLiteral("/usr/bin/osascript");

    struct Options {
        QString executablePath; // empty: coreExecutablePath()
        bool supported = true;  // false where the platform has no such step
        std::function<std::optional<FileRights>(const QString&)> readRights = readFileRights;
    };

    CoreHelperInstaller(foundation::CommandRunner& runner, Options options);
    // The bundled core on this platform (supported on macOS only).
    explicit CoreHelperInstaller(foundation::CommandRunner& runner);

    // True when the core executable is owned by root:admin, readable, writable and executable by
    // its owner, with the set-user-ID bit.
    QCoro::Task<bool> isAuthorized();
    QCoro::Task<AuthorizeCode> authorize();

    // The script osascript runs: it reads the path from its argument list.
    [[nodiscard]] static QStringList authorizeArguments(const QString& path);

private:
    // The executable's real path, or an empty text when it is not a plain file of its own.
    [[nodiscard]] QString verifiedPath() const;

    foundation::CommandRunner& m_runner;
    Options m_options;
};

} // namespace norvane::core
