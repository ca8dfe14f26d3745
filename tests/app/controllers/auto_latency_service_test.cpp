/*
 * Checks when the automatic delay tests run and which node they pick. The service finds the
 * current group and node from the mode, the groups and the profile's selections, then tests
 * through a DelayTestRunner, and each test shows up as one asyncTestDelay request at the core.
 * Timers run on the fake clock but the requests take real time, so a test advances the clock first
 * and then settles or waits. The parameterised part sets the groups by hand and checks the choice
 * of node alone.
 */
#include "app/controllers/auto_latency_service.h"
#include "app/controllers/controller_fixture.h"
#include "app/state/proxy_samples.h"
#include "core/profile_providers.h"

#include <QTest>

namespace norvane::test {
namespace {

using core::Group;
using core::GroupType;
using core::Proxy;

// The service on the stand-in core with the fixture's profile applied: rule mode, Main (a
// Selector over hk and jp) on jp, Auto (a URLTest over jp and hk).
class AutoLatencyServiceTest : public AppControllerTest {
protected:
    AutoLatencyService& startedOn(const QString& scenario = QStringLiteral("test-delay=*:50")) {
        connected(scenario);
        return make();
    }
    // Does not connect, so it can also serve tests that put their own groups in place; startedOn
    // connects first.
    AutoLatencyService& make() {
        runner = DelayTestRunner::create(scope, *core);
        // The random source is replaced by one that ignores its range and reads spread at each
        // call, which makes the delay before a group test exact.
        service = AutoLatencyService::create(runner, {&clock, [this](int) { return spread; }});
        service->start(&scope);
        return *service;
    }
    int tests() { return received("asyncTestDelay"); }
    // Lets tests started by timers reach the core and finish.
    void settle() { QTest::qWait(100); }

    // These two names hide the runner and service that the controller tests use from the base
    // fixture. Members are destroyed in reverse order, so this service goes before its runner.
    std::shared_ptr<DelayTestRunner> runner;
    std::shared_ptr<AutoLatencyService> service;
    int spread = 0;
};

// Ages are cut to whole minutes: 119 s counts as 1 and is still fresh, 120 s counts as 2 and is
// tested again. A forced test renews the age, so the second wait of 119 s starts from it.
TEST_F(AutoLatencyServiceTest, ANodeTestedUnderTwoWholeMinutesAgoIsNotTestedAgain) {
    auto& s = startedOn();
    await(s.testCurrentProxy());
    EXPECT_EQ(tests(), 1);
    EXPECT_EQ(s.lastTestedProxy(), QStringLiteral("jp"));
    clock.advance(119s);
    await(s.testCurrentProxy());
    EXPECT_EQ(tests(), 1);
    await(s.testCurrentProxy(true)); // forced: the cache is not asked
    EXPECT_EQ(tests(), 2);
    clock.advance(119s);
    await(s.testCurrentProxy());
    EXPECT_EQ(tests(), 2);
    clock.advance(1s); // 120 s since the forced test
    await(s.testCurrentProxy());
    EXPECT_EQ(tests(), 3);
}

TEST_F(AutoLatencyServiceTest, TheBatchLeavesOutANodeTestedUnderThreeSecondsAgo) {
    auto& s = startedOn();
    await(s.testCurrentProxy());
    const int before = tests();
    clock.advance(2999ms); // 2 whole seconds
    await(s.testCurrentGroup());
    EXPECT_EQ(tests(), before + 1); // hk only
    clock.advance(1ms);
    // jp is now 3 whole seconds old and joins in. hk was in the batch just before and is tested
    // again all the same, so only the single test makes a node sit out.
    await(s.testCurrentGroup());
    EXPECT_EQ(tests(), before + 3); // hk and jp
}

TEST_F(AutoLatencyServiceTest, AfterConnectingTheNodeIsTestedAt1500msAndTheGroupAt3500ms) {
    auto& s = startedOn();
    s.onConnectionChanged(true);
    clock.advance(1499ms);
    settle();
    EXPECT_EQ(tests(), 0);
    clock.advance(1ms);
    // The two seconds to the group test count from the end of this one, so it has to be finished
    // before the clock moves on.
    ASSERT_TRUE(waitUntil([&] { return s.lastTestedProxy().has_value(); }));
    EXPECT_EQ(tests(), 1);
    clock.advance(1999ms);
    settle();
    EXPECT_EQ(tests(), 1);
    clock.advance(1ms);
    // The single test ended 2 s ago: its node jp is left out of the batch.
    ASSERT_TRUE(waitUntil([&] { return tests() == 2; }));
    settle();
    EXPECT_EQ(tests(), 2);

    s.onConnectionChanged(false);
    clock.advance(10s);
    settle();
    EXPECT_EQ(tests(), 2);
}

TEST_F(AutoLatencyServiceTest, EveryFiveMinutesTheNodeAndThenThreeOfItsGroupAreTested) {
    spread = 7;
    auto& s = startedOn();
    s.start(&scope); // the same scope again keeps the one timer
    clock.advance(300s);
    ASSERT_TRUE(waitUntil([&] { return s.lastTestedProxy().has_value(); }));
    EXPECT_EQ(tests(), 1);
    clock.advance(16s);
    settle();
    EXPECT_EQ(tests(), 1);
    // By now jp was tested 17 s ago and no longer sits out. The group has only two nodes, fewer
    // than the limit of three, so the total is 1 + 2 = 3.
    clock.advance(1s); // 10 + 7 s after the single test
    ASSERT_TRUE(waitUntil([&] { return tests() == 3; }));
    settle();
    EXPECT_EQ(tests(), 3);
}

TEST_F(AutoLatencyServiceTest, AfterANodeSwitchTheNewNodeIsTestedTwoSecondsLater) {
    auto& s = startedOn();
    s.onNodeSwitched();
    clock.advance(1999ms);
    settle();
    EXPECT_EQ(tests(), 0);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return s.lastTestedProxy().has_value(); }));
    EXPECT_EQ(tests(), 1);
    // The same node again within 10 s is not tested twice.
    s.onNodeSwitched();
    // The second switch's own delay ends with jp tested 2 s ago, well inside the 10 s.
    clock.advance(2s);
    settle();
    EXPECT_EQ(tests(), 1);
}

TEST_F(AutoLatencyServiceTest, DirectModeRunsNoAutomaticTestButATappedNodeIsTested) {
    auto& s = startedOn();
    setPatch([](TolvekConfig& patch) { patch.mode = norvane::core::Mode::direct; });
    // Direct mode has no current group or node, so even a forced test finds nothing to do.
    // testProxy is given its node and does not depend on that state.
    EXPECT_FALSE(s.checkState());
    await(s.testCurrentProxy(true));
    await(s.testCurrentGroup());
    EXPECT_EQ(tests(), 0);
    await(s.testProxy(node("hk")));
    EXPECT_EQ(tests(), 1);
}

TEST_F(AutoLatencyServiceTest, LogsWhatItDecidesUnderItsTag) {
    QStringList lines;
    // The observer refers to the local list, so the previous one is kept and put back before the
    // test ends.
    auto previous = norvane::foundation::LogOutput::instance().setObserver(
        [&](const QString& line) { lines << line; });
    auto& s = startedOn();
    s.start(&scope);
    await(s.testCurrentProxy());
    clock.advance(3s);
    await(s.testCurrentGroup(1));
    norvane::foundation::LogOutput::instance().setObserver(std::move(previous));
    EXPECT_EQ(lines, (QStringList{"[auto_latency_service] 自动延迟测试服务已启动",
                                  "[auto_latency_service] 开始测试节点延迟: jp",
                                  "[auto_latency_service] 节点延迟测试完成: jp",
                                  "[auto_latency_service] AutoLatencyService: 开始批量测试当前组 "
                                  "Main 的节点，数量: 1",
                                  "[auto_latency_service] 批量延迟测试完成"}));
    EXPECT_TRUE(s.hasPeriodicTimer());
}

struct CurrentCase {
    const char* name;
    // Order matters: in rule mode the first group other than GLOBAL is the current one.
    QList<Group> groups;
    QList<std::pair<QString, QString>> selected;
    norvane::core::Mode mode;
    std::optional<QString> group;
    std::optional<QString> proxy;
};

class CurrentProxy : public AutoLatencyServiceTest,
                     public ::testing::WithParamInterface<CurrentCase> {};

TEST_P(CurrentProxy, FollowsTheSelectionsOfTheMode) {
    const CurrentCase& c = GetParam();
    // Creates the controller without connecting, so that no groups read from the core replace
    // those of the case.
    controllerFor();
    auto& s = make();
    scope.set(groupsProvider, SharedList<Group>(std::make_shared<const QList<Group>>(c.groups)));
    Profile profile = currentProfile();
    profile.selectedMap = {};
    for (const auto& [group, name] : c.selected)
        profile.selectedMap.insert(group, name);
    scope.set(norvane::core::profilesProvider, norvane::core::makeProfileList({profile}));
    setPatch([&](TolvekConfig& patch) { patch.mode = c.mode; });
    const auto group = s.getCurrentGroup();
    EXPECT_EQ(group ? std::optional(group->name) : std::nullopt, c.group);
    const auto proxy = s.getCurrentProxy();
    EXPECT_EQ(proxy ? std::optional(proxy->name) : std::nullopt, c.proxy);
}

const Group global = groupOf("GLOBAL", GroupType::Selector, {node("P", "Selector"), node("a")});
using M = norvane::core::Mode;

// The walk starts at the current group and follows its selection. A URLTest group gives its now,
// or its first member without one: P to U gives c, or b. A Selector is followed further, so P to Q
// gives b. A missing or unknown selection falls back to the first member, which is followed too if
// it is a group. In the loop P, Q, P the walk stops and returns P's first member, Q, although that
// is a group. The case names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Groups, CurrentProxy,
    ::testing::Values(
        // The selection names a URLTest group: the node comes from that group, the test URL and
        // the batch stay with the first group.
        CurrentCase{"ruleThroughUrlTest",
                    {global, groupOf("P", GroupType::Selector, {node("U", "URLTest"), node("a")}),
                     groupOf("U", GroupType::URLTest, {node("b"), node("c")}, QStringLiteral("c"))},
                    {{"P", "U"}},
                    M::rule,
                    QStringLiteral("P"),
                    QStringLiteral("c")},
        CurrentCase{"urlTestWithoutNowTakesItsFirst",
                    {groupOf("P", GroupType::Selector, {node("U", "URLTest")}),
                     groupOf("U", GroupType::URLTest, {node("b"), node("c")})},
                    {{"P", "U"}},
                    M::rule,
                    QStringLiteral("P"),
                    QStringLiteral("b")},
        CurrentCase{"selectionNoLongerAMember",
                    {groupOf("P", GroupType::Selector, {node("a"), node("b")})},
                    {{"P", "gone"}},
                    M::rule,
                    QStringLiteral("P"),
                    QStringLiteral("a")},
        CurrentCase{"selectorChain",
                    {groupOf("P", GroupType::Selector, {node("Q", "Selector"), node("a")}),
                     groupOf("Q", GroupType::Selector, {node("a"), node("b")})},
                    {{"P", "Q"}, {"Q", "b"}},
                    M::rule,
                    QStringLiteral("P"),
                    QStringLiteral("b")},
        CurrentCase{"firstMemberIsAGroup",
                    {groupOf("P", GroupType::Selector, {node("U", "URLTest"), node("a")}),
                     groupOf("U", GroupType::URLTest, {node("c")}, QStringLiteral("c"))},
                    {},
                    M::rule,
                    QStringLiteral("P"),
                    QStringLiteral("c")},
        // Groups that select each other end the walk; the first member stands in.
        CurrentCase{"selectionLoop",
                    {groupOf("P", GroupType::Selector, {node("Q", "Selector"), node("a")}),
                     groupOf("Q", GroupType::Selector, {node("P", "Selector"), node("b")})},
                    {{"P", "Q"}, {"Q", "P"}},
                    M::rule,
                    QStringLiteral("P"),
                    QStringLiteral("Q")},
        CurrentCase{"globalMode",
                    {groupOf("P", GroupType::Selector, {node("b")}), global},
                    {{"GLOBAL", "a"}},
                    M::global,
                    QStringLiteral("GLOBAL"),
                    QStringLiteral("a")},
        CurrentCase{"directMode", {global}, {}, M::direct, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace norvane::test
