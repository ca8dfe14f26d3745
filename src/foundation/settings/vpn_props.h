/*
 * Holds VPN options and, nested inside them, the per-application access rules. Both structs are
 * plain values, so copying a VpnProps copies its rules, and comparing two of them goes down into
 * accessControl too.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace norvane::foundation {

enum class AccessControlMode { acceptSelected, rejectSelected };
BOOST_DESCRIBE_ENUM(AccessControlMode, acceptSelected, rejectSelected)

enum class AccessSortType { none, name, time };
BOOST_DESCRIBE_ENUM(AccessSortType, none, name, time)

// Which applications the TUN mode lets through (application identifiers).
struct AccessControl {
    bool enable = false;
    // Kept apart from the two lists, so switching the mode leaves the entries of both in place.
    AccessControlMode mode = AccessControlMode::rejectSelected;
    // List equality counts order and repeats: {a, b} and {b, a} make two AccessControl values
    // differ.
    QList<QString> acceptList;
    QList<QString> rejectList;
    AccessSortType sort = AccessSortType::none;
    bool isFilterSystemApp = true;
    bool isFilterNonInternetApp = true;

    bool operator==(const AccessControl&) const = default;
};
BOOST_DESCRIBE_STRUCT(AccessControl, (),
                      (enable, mode, acceptList, rejectList, sort, isFilterSystemApp,
                       isFilterNonInternetApp))

struct VpnProps {
    bool enable = true;
    bool systemProxy = true;
    bool ipv6 = false;
    bool allowBypass = true;
    bool dnsHijacking = false;
    AccessControl accessControl;

    bool operator==(const VpnProps&) const = default;
};
BOOST_DESCRIBE_STRUCT(VpnProps, (),
                      (enable, systemProxy, ipv6, allowBypass, dnsHijacking, accessControl))

} // namespace norvane::foundation
