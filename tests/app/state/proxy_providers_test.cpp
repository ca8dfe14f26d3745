/*
 * Checks the containers that derive proxy names, descriptions, delays and view entries from
 * groups, the current profile's selections, settings and view size. Tests set the inputs in the
 * scope and read the derived container; some also listen, to prove that an unchanged result is not
 * announced. A group name is followed from member to member until it ends at a node, and the test
 * URL met on the way decides where the delay is looked up.
 */
#include "app/state/proxy_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "core/profile_providers.h"
#include "proxy_samples.h"
#include "state_fixture.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::app;
using core::Group;
using core::GroupType;
using core::Proxy;
using test::groupOf;
using test::node;

namespace {

const QString u = QStringLiteral("https://u.test/");

// GLOBAL (a Selector) on G1 (a URLTest with its own URL) on A; Sel a Selector with a stored
// selection; Empty a URLTest that is on nothing.
class ProxyProvidersTest : public test::StateTest {
protected:
    // The base fixture is set up first, since the helpers below write into its scope.
    void SetUp() override {
        StateTest::SetUp();
        setGroups(
            {groupOf("GLOBAL", GroupType::Selector,
                     {node("G1", "URLTest"), node("Sel", "Selector"), node("A")},
                     QStringLiteral("G1")),
             groupOf("G1", GroupType::URLTest, {node("A"), node("B")}, QStringLiteral("A"), u),
             groupOf("Sel", GroupType::Selector, {node("X"), node("Y")}, QStringLiteral("X")),
             groupOf("Empty", GroupType::URLTest, {})});
        // Y differs from the X that the core reports for Sel, so a result shows which of the two
        // was used.
        select({{"Sel", "Y"}});
    }

    // Replaces the whole list with a new shared constant one; the containers that depend on it see
    // a change of value, not an edit in place.
    void setGroups(QList<Group> groups) {
        scope.set(groupsProvider,
                  SharedList<Group>(std::make_shared<const QList<Group>>(std::move(groups))));
    }
    // Stores the entries in a single profile and makes it the current one. Both writes are needed,
    // because selections are looked up through the current profile's id. A second call replaces
    // the earlier selections instead of adding to them.
    void select(std::initializer_list<std::pair<const char*, const char*>> entries) {
        core::Profile profile;
        profile.id = QStringLiteral("p");
        for (const auto& [group, name] : entries)
            profile.selectedMap.insert(QString::fromUtf8(group), QString::fromUtf8(name));
        scope.set(core::profilesProvider, core::makeProfileList({profile}));
        scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    }
};

// GLOBAL is on G1 and G1 is on A, so GLOBAL resolves to A and carries G1's URL. A asked for
// directly is a node and carries no URL.
TEST_F(ProxyProvidersTest, ResolvesNamesThroughTheCurrentChoices) {
    EXPECT_EQ(scope.read(realSelectedProxyStateProvider(QString())), SelectedProxyState{});
    EXPECT_EQ(scope.read(realSelectedProxyStateProvider(QStringLiteral("A"))),
              (SelectedProxyState{QStringLiteral("A"), true, std::nullopt}));
    EXPECT_EQ(scope.read(realSelectedProxyStateProvider(QStringLiteral("GLOBAL"))),
              (SelectedProxyState{QStringLiteral("A"), true, u}));
    // The stored selection of a Selector wins over the core's choice.
    EXPECT_EQ(scope.read(realSelectedProxyStateProvider(QStringLiteral("Sel"))).proxyName,
              QStringLiteral("Y"));
    // The argument is part of the container's name, which tells the members of one family apart.
    EXPECT_EQ(realSelectedProxyStateProvider(QStringLiteral("Sel")).name,
              QStringLiteral("realSelectedProxyStateProvider(Sel)"));
}

// One group and what it is on: now is the core's choice, stored the profile's selection, and
// expected the name that must win. An absent optional means that side has no say.
struct MemberCase {
    const char* name;
    GroupType type;
    std::optional<QString> now;
    std::optional<QString> stored;
    std::optional<QString> expected;
};

class CurrentMember : public test::StateTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(CurrentMember, FollowsTheStoredSelectionOrTheCoresChoice) {
    const MemberCase& c = GetParam();
    // X is the sole member, so the cases that expect Y or Gone also show that a name outside the
    // group is accepted.
    scope.set(groupsProvider, SharedList<Group>(std::make_shared<const QList<Group>>(
                                  QList<Group>{groupOf("G", c.type, {node("X")}, c.now)})));
    core::Profile profile;
    profile.id = QStringLiteral("p");
    // No entry is made when the case stores nothing, so that the lookup finds a missing key and
    // not an empty name.
    if (c.stored)
        profile.selectedMap.insert(QStringLiteral("G"), *c.stored);
    scope.set(core::profilesProvider, core::makeProfileList({profile}));
    scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    // The first container gives the stored selection untouched, the second the choice after now
    // has been weighed in. For urlTestNowWins that is Y and then X.
    EXPECT_EQ(scope.read(getProxyNameProvider(QStringLiteral("G"))), c.stored);
    EXPECT_EQ(scope.read(getSelectedProxyNameProvider(QStringLiteral("G"))), c.expected);
}

// A Selector prefers the stored name and falls back to now; a URLTest does the reverse, and an
// empty now counts as none. With neither, a known group gives an empty string, not an absent
// value.
INSTANTIATE_TEST_SUITE_P(
    Groups, CurrentMember,
    ::testing::Values(MemberCase{"selectorStoredWins", GroupType::Selector, QStringLiteral("X"),
                                 QStringLiteral("Y"), QStringLiteral("Y")},
                      MemberCase{"selectorWithoutStoredIsOnNow", GroupType::Selector,
                                 QStringLiteral("X"), std::nullopt, QStringLiteral("X")},
                      MemberCase{"urlTestNowWins", GroupType::URLTest, QStringLiteral("X"),
                                 QStringLiteral("Y"), QStringLiteral("X")},
                      MemberCase{"urlTestWithoutNowIsOnStored", GroupType::URLTest, QString(),
                                 QStringLiteral("Y"), QStringLiteral("Y")},
                      MemberCase{"nothingAtAll", GroupType::Selector, std::nullopt, std::nullopt,
                                 QString()},
                      // Membership is not checked: a selection that left the group still counts.
                      MemberCase{"storedNameNoLongerAMember", GroupType::Fallback, std::nullopt,
                                 QStringLiteral("Gone"), QStringLiteral("Gone")}),
    [](const auto& info) { return std::string(info.param.name); });

// Differs from a known group that is on nothing: here the result is absent, there it is an empty
// string.
TEST_F(ProxyProvidersTest, AnUnknownGroupHasNoSelectedMember) {
    EXPECT_EQ(scope.read(getSelectedProxyNameProvider(QStringLiteral("Nope"))), std::nullopt);
}

// Sel shows Y because the stored selection beats the core's X. Empty is a known group on nothing
// and gets the star, which keeps it apart from a name that is no group.
TEST_F(ProxyProvidersTest, DescribesGroupMembersByWhatTheyAreOn) {
    EXPECT_EQ(scope.read(getProxyDescProvider(node("Sel", "Selector"))),
              QStringLiteral("Selector(Y)"));
    EXPECT_EQ(scope.read(getProxyDescProvider(node("G1", "URLTest"))),
              QStringLiteral("URLTest(A)"));
    EXPECT_EQ(scope.read(getProxyDescProvider(node("Empty", "URLTest"))),
              QStringLiteral("URLTest(*)"));
    // A group type on a name that is no group, and a plain node: the type alone.
    EXPECT_EQ(scope.read(getProxyDescProvider(node("Lost", "Selector"))),
              QStringLiteral("Selector"));
    EXPECT_EQ(scope.read(getProxyDescProvider(node("A"))), QStringLiteral("Shadowsocks"));
}

TEST_F(ProxyProvidersTest, LooksDelaysUpUnderTheTestUrlThatApplies) {
    // Read from the settings instead of written out, so the test holds whatever the default URL
    // is.
    const QString appUrl = scope.read(appSettingProvider).testUrl;
    EXPECT_EQ(scope.read(getRealTestUrlProvider(QString())), appUrl);
    EXPECT_EQ(scope.read(getRealTestUrlProvider(std::nullopt)), appUrl);
    EXPECT_EQ(scope.read(getRealTestUrlProvider(u)), u);

    // Delays are kept by URL and then by name. A has 40 under one URL and 90 under the other, so
    // the number returned tells which URL was used.
    DelayMap delays;
    delays.insert(u, {{QStringLiteral("A"), 40}});
    delays.insert(appUrl, {{QStringLiteral("A"), 90}, {QStringLiteral("Y"), 7}});
    int heard = 0;
    auto global = scope.listen(getDelayProvider({QStringLiteral("GLOBAL"), std::nullopt}),
                               [&](auto, const auto&) { ++heard; });
    // Read before any delay is stored. It is a plain value, so it must still be empty after the
    // map is set.
    auto plain = scope.read(getDelayProvider({QStringLiteral("A"), std::nullopt}));
    scope.set(delayDataSourceProvider, std::make_shared<const DelayMap>(delays));
    // A group ends at A through G1, whose own URL applies; a plain name takes the app's.
    EXPECT_EQ(scope.read(getDelayProvider({QStringLiteral("GLOBAL"), std::nullopt})), 40);
    EXPECT_EQ(scope.read(getDelayProvider({QStringLiteral("A"), std::nullopt})), 90);
    EXPECT_EQ(plain, std::nullopt);
    // A group without a URL of its own and an empty given URL: the app's.
    EXPECT_EQ(scope.read(getDelayProvider({QStringLiteral("Sel"), QString()})), 7);
    // One announcement, for the step from no delay to 40.
    EXPECT_EQ(heard, 1);

    // Another node's delay changes nothing for GLOBAL.
    delays.insert(appUrl, {{QStringLiteral("A"), 95}, {QStringLiteral("Y"), 7}});
    // A new map object with A at 95 under the app's URL. GLOBAL still finds 40 under G1's URL, and
    // an equal result must not reach its listener.
    scope.set(delayDataSourceProvider, std::make_shared<const DelayMap>(delays));
    EXPECT_EQ(heard, 1);
}

} // namespace

namespace {

using DerivedContainersTest = test::StateTest;

// The width picks the view mode, 1200 for desktop and 400 for mobile; expected lists the pages
// under More in order.
struct MoreCase {
    const char* name;
    double viewWidth;
    bool openLogs;
    QList<shell::PageLabel> expected;
};

class MoreToolsEntries : public test::StateTest, public ::testing::WithParamInterface<MoreCase> {};

TEST_P(MoreToolsEntries, OfferTheLogsPageOnlyUnderMoreAndOnlyWithOpenLogs) {
    const MoreCase& c = GetParam();
    scope.set(viewSizeProvider, ViewSize{c.viewWidth, 700});
    scope.update(appSettingProvider, [&](foundation::AppSettingProps props) {
        props.openLogs = c.openLogs;
        return props;
    });
    // Whole lists are compared, so an extra entry fails the test as surely as a missing one.
    QList<shell::PageLabel> shown;
    for (const auto& item : scope.read(moreToolsSelectorStateProvider).navigationItems)
        shown << item.label;
    EXPECT_EQ(shown, c.expected);
    // No view mode's bar offers the logs page.
    for (const auto& item : scope.read(navigationItemsStateProvider).value) {
        // The logs entry may be in the list with other modes, so its modes are checked and not its
        // presence.
        if (item.label == shell::PageLabel::logs) {
            EXPECT_FALSE(item.modes.contains(shell::NavigationItemMode::desktop) ||
                         item.modes.contains(shell::NavigationItemMode::mobile));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, MoreToolsEntries,
    ::testing::Values(MoreCase{"desktopWithoutLogs", 1200, false, {}},
                      MoreCase{"mobileWithoutLogs", 400, false, {}},
                      MoreCase{"desktopWithLogs", 1200, true, {shell::PageLabel::logs}},
                      MoreCase{"mobileWithLogs", 400, true, {shell::PageLabel::logs}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DerivedContainersTest, TheStartButtonAndViewModeFollowTheirInputs) {
    EXPECT_EQ(scope.read(startButtonSelectorStateProvider),
              (StartButtonSelectorState{false, false}));
    scope.set(initProvider, true);
    // A single default profile is enough to turn the second flag on.
    scope.set(core::profilesProvider, core::makeProfileList({core::Profile{}}));
    EXPECT_EQ(scope.read(startButtonSelectorStateProvider), (StartButtonSelectorState{true, true}));

    // Set before listening, so that the listener starts from desktop and this change is not
    // counted.
    scope.set(viewSizeProvider, ViewSize{1000, 700});
    int heard = 0;
    auto sub = scope.listen(viewModeProvider, [&](auto, const auto&) { ++heard; });
    scope.set(viewSizeProvider, ViewSize{500, 700});
    EXPECT_EQ(scope.read(viewModeProvider), ViewMode::mobile);
    scope.set(viewSizeProvider, ViewSize{560, 700}); // still mobile: nobody hears
    scope.set(viewSizeProvider, ViewSize{900, 700});
    EXPECT_EQ(scope.read(viewModeProvider), ViewMode::desktop);
    // Four widths but two mode changes: 1000 to 500 gives mobile, 560 stays mobile, and 900 gives
    // desktop again.
    EXPECT_EQ(heard, 2);
}

} // namespace
