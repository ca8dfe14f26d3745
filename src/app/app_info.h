#pragma once

#include <QString>

namespace norvane::app {

// Package information: the brand, the version text and the build number.
struct AppInfo {
    static QString brand() { return QStringLiteral("ORVIX"); }
    static QString version();
    static int buildNumber();
};

} // namespace norvane::app
