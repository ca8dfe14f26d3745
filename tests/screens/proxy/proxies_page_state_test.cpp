/*
 * Checks the column count, the group filter and the page state behind the proxies page. The first
 * two are plain functions run over tables of cases. The page state is driven through the scope: a
 * test publishes groups, a profile, a view size or a style and reads back tabs, columns and rows.
 * Those values are read straight after a change, but reports of the current group are checked only
 * after frame(), which runs the fake clock and the event loop. Delay tests wait on a completer, so
 * a test can look at the page while one is running.
 */
#include "screens/proxy/proxies_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/proxy_samples.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "app/state/state_operations.h"
#include "core/profile_providers.h"
#include "foundation/async/completer.h"
#include "support/print_qt.h"

#include <QCoreApplication>

using namespace norvane;
using namespace norvane::test;
using core::Group;
using core::GroupType;
using foundation::ProxiesLayout;
using screens::ProxiesPageState;

namespace {

struct ColumnCase {
    double width;
    ProxiesLayout layout;
    int columns;
};

class ColumnRule : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnRule, CountsColumnsFromTheWidth) {
    EXPECT_EQ(screens::proxiesColumns(GetParam().width, GetParam().layout), GetParam().columns);
}

// Standard is the base, loose has one column fewer and tight one more: at 600 that is 3, 2 and 4.
// A width of 0 still gives the narrow base of 2, and the base is 4 at 751.
INSTANTIATE_TEST_SUITE_P(Widths, ColumnRule,
                         ::testing::Values(ColumnCase{0, ProxiesLayout::standard, 2},
                                           ColumnCase{0, ProxiesLayout::loose, 1},
                                           ColumnCase{0, ProxiesLayout::tight, 3},
                                           ColumnCase{500, ProxiesLayout::standard, 2},
                                           ColumnCase{500, ProxiesLayout::tight, 3},
                                           ColumnCase{600, ProxiesLayout::standard, 3},
                                           ColumnCase{600, ProxiesLayout::tight, 4},
                                           ColumnCase{600, ProxiesLayout::loose, 2},
                                           ColumnCase{751, ProxiesLayout::standard, 4}));

// Writes a group as "name:member,member". A group without members becomes "Empty:", which tells it
// apart from a group that was dropped.
QStringList namesOf(const QList<Group>& groups) {
    QStringList names;
    for (const Group& g : groups) {
        QStringList members;
        for (const auto& m : g.all)
            members << m.name;
        names << g.name + u':' + members.join(u',');
    }
    return names;
}

// expected uses the format of namesOf, and name becomes part of the test's name, so it must be a
// plain identifier.
struct FilterCase {
    const char* name;
    const char* query;
    QStringList expected;
};

class GroupFilter : public ::testing::TestWithParam<FilterCase> {};

// With "HK", "hk-01" and "Hong Kong HK" stay in Asia whatever their case, and GLOBAL goes because
// its only member is Tokyo. Without a query nothing is dropped, not even the group that had no
// members to begin with.
TEST_P(GroupFilter, KeepsMatchingMembersAndDropsEmptiedGroups) {
    const QList<Group> groups{
        groupOf("GLOBAL", GroupType::Selector, {node("Tokyo")}),
        groupOf("Asia", GroupType::Selector, {node("hk-01"), node("Tokyo"), node("Hong Kong HK")}),
        groupOf("Empty", GroupType::Selector, {})};
    EXPECT_EQ(namesOf(screens::filterGroups(groups, QString::fromUtf8(GetParam().query))),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GroupFilter,
    ::testing::Values(
        FilterCase{"caseIgnored", "HK", {"Asia:hk-01,Hong Kong HK"}},
        FilterCase{"noText", "", {"GLOBAL:Tokyo", "Asia:hk-01,Tokyo,Hong Kong HK", "Empty:"}},
        FilterCase{"nothingMatches", "zz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ways of showing a failure end in one list, so a test counts failures without depending on
// which way was used.
struct ShownFailures final : shell::SafeRunSurface {
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { messages << text; }
};

// The page state is declared last and so destroyed first, while the clock, the guard and the
// recorders its lambdas use still exist.
class ProxiesPageStateTest : public StateTest {
protected:
    // The tests run in global mode, and the tab lists they expect include GLOBAL.
    void SetUp() override {
        StateTest::SetUp();
        scope.update(app::patchTolvekConfigProvider, [](core::TolvekConfig patch) {
            patch.mode = core::Mode::global;
            return patch;
        });
    }
    // Each group gets a single node "n", so a delay test of one group covers exactly one node, and
    // a query like "zz" empties them all.
    void setGroups(QStringList names) {
        QList<Group> groups;
        for (const QString& name : names)
            groups << groupOf(name.toUtf8().constData(), GroupType::Selector, {node("n")});
        scope.set(app::groupsProvider,
                  app::SharedList<Group>(std::make_shared<const QList<Group>>(groups)));
    }
    // Replaces the whole profile list with one profile. The id stays "p", so a repeated call
    // changes the profile's content but not which one is current.
    void setProfile(std::optional<QString> currentGroup, QStringList unfolded = {}) {
        core::Profile profile;
        profile.id = QStringLiteral("p");
        profile.currentGroupName = std::move(currentGroup);
        for (const QString& name : unfolded)
            profile.unfoldSet.insert(name);
        // The list is set before the id, so the current id does not point to a profile that is not
        // there yet.
        scope.set(core::profilesProvider, core::makeProfileList({profile}));
        scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    }
    ProxiesPageState& make() {
        ProxiesPageState::Actions actions;
        // Records the report and also performs the real update, so the tests can check both the
        // call and the name stored in the profile.
        actions.updateCurrentGroupName = [this](const QString& name) {
            reported << name;
            app::updateCurrentGroupName(scope, name);
        };
        actions.testProxiesDelay = [this](QList<core::Proxy> nodes,
                                          std::optional<QString>) -> QCoro::Task<> {
            // Recorded before the wait, so a test sees that the run has started while it is still
            // pending.
            tested << nodes.size();
            co_await pendingTest;
            // Read only after the wait ends, so a test can decide the outcome while the run is in
            // progress.
            if (failTest)
                throw std::runtime_error("core gone");
        };
        state = std::make_unique<ProxiesPageState>(scope, guard, std::move(actions), &clock);
        return *state;
    }
    // Flushes the fake clock first, then handles the events this may have posted. Without this
    // call a pending report would not yet be in reported.
    void frame() {
        clock.flush();
        QCoreApplication::processEvents();
    }

    foundation::FakeClock clock;
    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    QStringList reported;
    QList<qsizetype> tested;
    foundation::Completer<void> pendingTest;
    bool failTest = false;
    std::unique_ptr<ProxiesPageState> state;
};

TEST_F(ProxiesPageStateTest, WithoutAProfileTheFirstTabIsTakenAndNothingIsUnfolded) {
    setGroups({"GLOBAL", "A", "B"});
    auto& s = make();
    EXPECT_EQ(s.tabNames(), (QStringList{"GLOBAL", "A", "B"}));
    EXPECT_EQ(s.currentTab(), 0);
    EXPECT_EQ(s.groups()->rowCount(), 3);
    // Finds the role by its name, so the test does not depend on the role's number.
    const int unfolded = s.groups()->roleNames().key("unfolded");
    EXPECT_FALSE(s.groups()->data(s.groups()->index(1), unfolded).toBool());
    // A profile that arrives later must reach the existing rows: "A", row 1, turns unfolded
    // without a new page state.
    setProfile(std::nullopt, {"A"});
    EXPECT_TRUE(s.groups()->data(s.groups()->index(1), unfolded).toBool());
    frame();
    EXPECT_EQ(reported, QStringList{"GLOBAL"});
}

TEST_F(ProxiesPageStateTest, TheTabsFollowTheGroupNamesNotTheCurrentGroupAlone) {
    setGroups({"GLOBAL", "A", "B"});
    setProfile(QStringLiteral("B"), {"A"});
    auto& s = make();
    // "B" is the third name, hence index 2: the stored group decides the first tab.
    EXPECT_EQ(s.currentTab(), 2);
    frame();
    EXPECT_EQ(reported, QStringList{"B"}); // already stored: the profile is left alone

    s.selectTab(1);
    frame();
    EXPECT_EQ(scope.read(core::currentProfileProvider)->currentGroupName, QStringLiteral("A"));
    // Only the current group changed: the tab bar keeps its tab and reports nothing.
    setProfile(QStringLiteral("GLOBAL"), {"A"});
    frame();
    EXPECT_EQ(s.currentTab(), 1);
    EXPECT_EQ(reported, (QStringList{"B", "A"}));

    // New names without the current group: the first tab, which becomes the current group.
    setProfile(QStringLiteral("B"));
    // "B" is missing from the new names, so its tab cannot be kept.
    setGroups({"GLOBAL", "C"});
    frame();
    EXPECT_EQ(s.tabNames(), (QStringList{"GLOBAL", "C"}));
    EXPECT_EQ(s.currentTab(), 0);
    EXPECT_EQ(scope.read(core::currentProfileProvider)->currentGroupName, QStringLiteral("GLOBAL"));

    setGroups({});
    EXPECT_TRUE(s.tabNames().isEmpty());
    // -1 stands for no tab, as opposed to 0 for the first one.
    EXPECT_EQ(s.currentTab(), -1);
    s.selectTab(0); // no tab bar: nothing to report
    frame();
    // The three reports are "B", "A" and "GLOBAL"; neither the empty list nor the selectTab call
    // after it adds one.
    EXPECT_EQ(reported.size(), 3);
}

TEST_F(ProxiesPageStateTest, TheSearchTextAndWidthShapeTheList) {
    setGroups({"GLOBAL", "A"});
    auto& s = make();
    scope.set(app::viewSizeProvider, app::ViewSize{600, 800});
    // A width of 600 in the standard layout gives 3, as in the column table; the tight layout
    // below adds one.
    EXPECT_EQ(s.columns(), 3);
    scope.update(app::proxiesStyleSettingProvider, [](foundation::ProxiesStyle style) {
        style.layout = ProxiesLayout::tight;
        style.cardType = foundation::ProxyCardType::min;
        return style;
    });
    EXPECT_EQ(s.columns(), 4);
    EXPECT_EQ(s.cardType(), ProxiesPageState::CardType::Min);

    s.setQuery(QStringLiteral("zz"));
    EXPECT_EQ(s.query(), QStringLiteral("zz"));
    EXPECT_EQ(s.groups()->rowCount(), 0);
    // The filter also removes tabs, not only rows, since no node matches "zz".
    EXPECT_TRUE(s.tabNames().isEmpty());
    s.setQuery(QString());
    EXPECT_EQ(s.groups()->rowCount(), 2);
}

TEST_F(ProxiesPageStateTest, AGroupTestClearsItsFlagWhateverTheOutcome) {
    setGroups({"GLOBAL", "A"});
    auto& s = make();
    s.testGroupDelay(QStringLiteral("A"));
    s.testGroupDelay(QStringLiteral("A")); // while it runs: nothing
    EXPECT_EQ(s.testingGroups(), QStringList{"A"});
    // A single entry proves that the second call did not start another run; the 1 inside it is the
    // group's one node.
    EXPECT_EQ(tested, QList<qsizetype>{1});
    // Must be set before the completer is completed, as the waiting run reads it when it resumes.
    failTest = true;
    pendingTest.complete();
    frame();
    EXPECT_TRUE(s.testingGroups().isEmpty());
    // The exception goes through the guard and is shown once, while the flag is still cleared.
    EXPECT_EQ(failures.messages.size(), 1);
    // The completer is already complete and failTest still set, so this run does not wait and
    // fails as well. It must start nevertheless and leave no flag behind.
    s.testGroupDelay(QStringLiteral("A")); // the button works again
    frame();
    EXPECT_EQ(tested.size(), 2);
    EXPECT_TRUE(s.testingGroups().isEmpty());
}

} // namespace
