/*
 * Takes the major version from Qt on macOS and from the kernel release elsewhere.
 */
#include "system/device_info.h"

#include <QOperatingSystemVersion>
#include <QString>
#include <QSysInfo>

namespace norvane::system {

std::optional<int> operatingSystemMajorVersion() {
#if defined(Q_OS_MACOS)
    const int major = QOperatingSystemVersion::current().majorVersion();
    if (major > 0)
        return major;
    return std::nullopt;
#else
    bool ok = false;
    // Only the text before the first dot is parsed, so 6.8.0 gives 6.
    const int major = QSysInfo::kernelVersion().section(u'.', 0, 0).toInt(&ok);
    if (ok && major > 0)
        return major;
    return std::nullopt;
#endif
}

} // namespace norvane::system
