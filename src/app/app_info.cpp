/*
 * Returns the version text and build number set by compile-time macros.
 */
#include "app/app_info.h"

namespace norvane::app {

QString AppInfo::version() {
    return QStringLiteral(NORVANE_VERSION);
}
int AppInfo::buildNumber() {
    return NORVANE_BUILD_NUMBER;
}

} // namespace norvane::app
