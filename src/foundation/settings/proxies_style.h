/*
 * Groups display choices for proxies into one comparable value: five enums and a map of icons.
 * Each enum is described right after its declaration, so code using Boost.Describe can turn its
 * enumerators into names and back.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace norvane::foundation {

enum class ProxiesType { tab, list };
// The described names are the enumerators' own spelling, so renaming one changes the text that
// name-based lookups see.
BOOST_DESCRIBE_ENUM(ProxiesType, tab, list)
enum class ProxiesSortType { none, delay, name };
BOOST_DESCRIBE_ENUM(ProxiesSortType, none, delay, name)
enum class ProxiesLayout { loose, standard, tight };
BOOST_DESCRIBE_ENUM(ProxiesLayout, loose, standard, tight)
enum class ProxiesIconStyle { standard, none, icon };
BOOST_DESCRIBE_ENUM(ProxiesIconStyle, standard, none, icon)
enum class ProxyCardType { expand, shrink, min };
BOOST_DESCRIBE_ENUM(ProxyCardType, expand, shrink, min)

struct ProxiesStyle {
    ProxiesType type = ProxiesType::tab;
    ProxiesSortType sortType = ProxiesSortType::none;
    ProxiesLayout layout = ProxiesLayout::standard;
    ProxiesIconStyle iconStyle = ProxiesIconStyle::standard;
    ProxyCardType cardType = ProxyCardType::expand;
    // Group-name pattern -> icon; the first matching entry in map order wins.
    OrderedMap<QString, QString> iconMap;

    bool operator==(const ProxiesStyle&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProxiesStyle, (), (type, sortType, layout, iconStyle, cardType, iconMap))

} // namespace norvane::foundation
