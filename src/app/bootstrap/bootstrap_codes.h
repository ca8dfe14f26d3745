#pragma once

#include <QString>

namespace norvane::app::bootstrap_codes {

// The start-up failure codes shown on the start-up screen and written to the start-up log.
inline const QString pathsUnavailable = QStringLiteral("BOOTSTRAP_PATHS_UNAVAILABLE");
inline const QString versionUnavailable = QStringLiteral("BOOTSTRAP_VERSION_UNAVAILABLE");
inline const QString localStateInvalid = QStringLiteral("BOOTSTRAP_LOCAL_STATE_INVALID");
inline const QString windowUnavailable = QStringLiteral("BOOTSTRAP_WINDOW_UNAVAILABLE");
inline const QString emergencyWindowFailed = QStringLiteral("BOOTSTRAP_EMERGENCY_WINDOW_FAILED");
// A local file that could not be read was moved aside and the app started afresh.
inline const QString localFileSetAside = QStringLiteral("BOOTSTRAP_LOCAL_FILE_SET_ASIDE");
inline const QString unhandledZoneError = QStringLiteral("BOOTSTRAP_UNHANDLED_ZONE_ERROR");
inline const QString unhandledUiError = QStringLiteral("BOOTSTRAP_UNHANDLED_UI_ERROR");

} // namespace norvane::app::bootstrap_codes
