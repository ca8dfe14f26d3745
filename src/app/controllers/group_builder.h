#pragma once

#include "core/payload/proxy_records.h"
#include "foundation/records/ordered_map.h"
#include "foundation/settings/proxies_style.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::app {

// Test URL -> proxy name -> measured delay (none: untested).
using DelayMap =
    foundation::OrderedMap<QString, foundation::OrderedMap<QString, std::optional<int>>>;
// Group name -> the member the user selected.
using SelectedMap = foundation::OrderedMap<QString, QString>;

// Where following the current choices from a name ends: the last name and the test URL of the
// last group passed through (none when the name is not a group).
struct ResolvedProxy {
    QString name;
    std::optional<QString> testUrl;
};

// Where following a name through the current choices ends, as the proxy screens read it:
// `group` is set once a walk started from a non-empty name.
struct SelectedProxyState {
    QString proxyName;
    bool group = false;
    std::optional<QString> testUrl;

    bool operator==(const SelectedProxyState&) const = default;
};
BOOST_DESCRIBE_STRUCT(SelectedProxyState, (), (proxyName, group, testUrl))

// Everything the computation needs, as plain values so it can run on a worker thread.
struct GroupInputs {
    foundation::Json proxies = foundation::Json::object(); // the core's getProxies answer
    foundation::ProxiesSortType sortType = foundation::ProxiesSortType::none;
    DelayMap delays;
    QString testUrl; // the app's test URL
    SelectedMap selected;
};

// Turns the core's flat map of proxies and groups into the ordered group list the proxy screens
// show, each group's members sorted as the user chose.
class GroupBuilder {
public:
    // Fails with a DecodeError for a map without "GLOBAL" or a group of an unknown type.
    [[nodiscard]] static QList<core::Group> build(const GroupInputs& inputs);

    // What a group is on: the core's choice first for automatic groups, the user's otherwise.
    [[nodiscard]] static QString currentChoice(const core::Group& group, const QString& selected);

    // Follows current choices through nested groups. Groups that choose each other end the walk
    // at the first group met twice.
    [[nodiscard]] static ResolvedProxy resolve(const QList<core::Group>& groups,
                                               const SelectedMap& selected, const QString& name);

    // resolve() as the screens' record: the empty name stays (empty, false, none).
    [[nodiscard]] static SelectedProxyState
    resolveRealSelectedProxy(const QList<core::Group>& groups, const SelectedMap& selected,
                             const QString& name);

    // The delay a member of `group` sorts by (0 when unknown).
    [[nodiscard]] static int delayOf(const QList<core::Group>& groups, const core::Group& group,
                                     const QString& member, const GroupInputs& inputs);

    // Positive delays ascending, then zero (untested), then failed ones, most negative first.
    [[nodiscard]] static bool delayLess(int a, int b);
};

} // namespace norvane::app
