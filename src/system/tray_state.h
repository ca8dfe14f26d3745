#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::system {

// The core's outbound mode, in the order the menu lists it.
enum class Mode { rule, global, direct };
BOOST_DESCRIBE_ENUM(Mode, rule, global, direct)

enum class Brightness { light, dark };
BOOST_DESCRIBE_ENUM(Brightness, light, dark)

// What the tray needs of a proxy group: its name, its type (URLTest and Fallback pick their own
// proxy), the proxy it uses now and its proxies in order.
struct TrayGroup {
    QString name;
    QString type;
    QString now;
    QStringList all;

    bool operator==(const TrayGroup&) const = default;
};

// Everything the tray menu shows; the menu is rebuilt whenever this value changes.
struct TrayState {
    Mode mode = Mode::rule;
    int port = 7890;
    bool autoLaunch = false;
    bool systemProxy = true;
    bool tunEnable = false;
    bool isStart = false;
    std::optional<QString> locale;
    Brightness brightness = Brightness::light;
    QList<TrayGroup> groups;
    QMap<QString, QString> selectedMap;

    bool operator==(const TrayState&) const = default;
    [[nodiscard]] QString toString() const;
};

[[nodiscard]] size_t qHash(const TrayGroup& group, size_t seed = 0);
[[nodiscard]] size_t qHash(const TrayState& state, size_t seed = 0);

// The proxy a group shows as chosen: an automatic group's current proxy first, else the
// profile's choice; any other group the profile's choice first, else its current proxy, else
// the empty text. Nothing when there is no group of that name.
[[nodiscard]] std::optional<QString> selectedProxyName(const TrayState& state,
                                                       const QString& groupName);

} // namespace norvane::system
