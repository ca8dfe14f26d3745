/*
 * Holds the general application settings as one plain value with a default for each field.
 * Boost.Describe lists the fields so generic code can walk them by name, and the defaulted
 * comparison tells two values apart field by field.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::foundation {

// The delay-test URL: its server answers 204 with an empty body.
inline constexpr const char* kDefaultTestUrl = "https://www.gstatic.com/generate_204";

struct AppSettingProps {
    std::optional<QString> locale{}; // "zh_CN", "zh_Hant_TW"; none follows the system
    bool onlyStatisticsProxy = false;
    bool autoLaunch = false;
    bool silentLaunch = false;
    bool autoRun = false;
    bool openLogs = false;
    bool closeConnections = true;
    QString testUrl = QString::fromLatin1(kDefaultTestUrl);
    bool isAnimateToPage = true;
    bool showLabel = false;
    bool disclaimerAccepted = true;
    bool minimizeOnExit = true;
    bool hidden = false;
    bool developerMode = false;

    bool operator==(const AppSettingProps&) const = default;
};
// Equality picks up a new member by itself, but this list does not: a member left out still
// compares, yet stays invisible to code that walks the described fields.
BOOST_DESCRIBE_STRUCT(AppSettingProps, (),
                      (locale, onlyStatisticsProxy, autoLaunch, silentLaunch, autoRun, openLogs,
                       closeConnections, testUrl, isAnimateToPage, showLabel, disclaimerAccepted,
                       minimizeOnExit, hidden, developerMode))

} // namespace norvane::foundation
