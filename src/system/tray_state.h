#pragma once

#include "core/payload/proxy_records.h"
#include "core/tolvek_config.h"
#include "foundation/records/record.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::system {

// The core's outbound mode, in the order the menu lists it.
using core::Mode;

enum class Brightness { light, dark };
BOOST_DESCRIBE_ENUM(Brightness, light, dark)

// Everything the tray menu shows; the menu is rebuilt whenever this value changes. `locale`,
// `brightness` and `selectedMap` are not shown as such, but labels follow the language and
// checks follow the selections.
struct TrayState {
    Mode mode = Mode::rule;
    int port = 7890;
    bool autoLaunch = false;
    bool systemProxy = true;
    bool tunEnable = false;
    bool isStart = false;
    std::optional<QString> locale;
    Brightness brightness = Brightness::light;
    QList<core::Group> groups; // the groups of the current mode, in order
    foundation::OrderedMap<QString, QString> selectedMap; // group -> chosen proxy

    bool operator==(const TrayState&) const = default;
    // "TrayState(mode: Mode.rule, port: 7890, ...)".
    [[nodiscard]] QString toString() const;
};
BOOST_DESCRIBE_STRUCT(TrayState, (),
                      (mode, port, autoLaunch, systemProxy, tunEnable, isStart, locale, brightness,
                       groups, selectedMap))

[[nodiscard]] size_t qHash(const TrayState& state, size_t seed = 0);

// The proxy a group shows as chosen: an automatic group (URLTest, Fallback) its current proxy
// when it has one, else the profile's choice; any other group the profile's choice when there
// is one, else its current proxy, else the empty text. Nothing when no group has that name.
[[nodiscard]] std::optional<QString>
selectedProxyName(const QList<core::Group>& groups,
                  const foundation::OrderedMap<QString, QString>& selectedMap,
                  const QString& groupName);

} // namespace norvane::system
