#pragma once

#include "foundation/process/command_runner.h"

#include <QString>
#include <QStringList>

namespace norvane::system {

// The macOS tools, always by absolute path so no search path decides what runs.
namespace macos_tools {
inline const QString networksetup = QStringLiteral("/usr/sbin/networksetup");
inline const QString route = QStringLiteral("/sbin/route");
} // namespace macos_tools

// Where the services find the tools; the system's own unless a test puts stand-ins elsewhere.
struct MacOSToolPaths {
    QString networksetup = macos_tools::networksetup;
    QString route = macos_tools::route;
};

// "networksetup -setwebproxy Wi-Fi … exited 4: <error text>" for log lines and error messages.
[[nodiscard]] QString describeFailedRun(const QString& program, const QStringList& arguments,
                                        const foundation::CommandResult& result);

} // namespace norvane::system
