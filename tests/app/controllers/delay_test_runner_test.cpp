#include "app/controllers/controller_fixture.h"
#include "app/controllers/delay_test_runner.h"
#include "app/state/delay_data_source.h"

#include <QTest>

namespace norvane::test {
namespace {

using core::Proxy;

Proxy node(const QString& name) {
    return Proxy{name, QStringLiteral("Shadowsocks"), std::nullopt};
}

class DelayTestRunnerTest : public AppControllerTest {
protected:
    DelayTestRunner& runnerOn(const QString& scenario) {
        connected(scenario);
        runner = DelayTestRunner::create(scope, *core);
        return *runner;
    }
    [[nodiscard]] QString appUrl() { return scope.read(appSettingProvider).testUrl; }
    [[nodiscard]] std::optional<int> stored(const QString& name) {
        const auto map = scope.read(delayDataSourceProvider);
        const auto* byName = map->find(appUrl());
        const auto* value = byName ? byName->find(name) : nullptr;
        return value ? *value : std::nullopt;
    }

    std::shared_ptr<DelayTestRunner> runner;
};

TEST_F(DelayTestRunnerTest, TheLatestTestOfANodeWins) {
    auto& r = runnerOn(QStringLiteral("test-delay=*:120;late=asyncTestDelay:300"));
    TaskProbe<void> older(r.testProxyDelay(node(QStringLiteral("hk"))));
    clock.advance(3s);
    TaskProbe<void> newer(r.testProxyDelay(node(QStringLiteral("hk"))));
    // The older test runs out of time first: its -1 is not the latest test's and is dropped.
    clock.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return older.done(); }));
    EXPECT_EQ(stored(QStringLiteral("hk")), 0);
    ASSERT_TRUE(waitUntil([&] { return newer.done(); }));
    EXPECT_FALSE(newer.failed());
    EXPECT_EQ(stored(QStringLiteral("hk")), 120);
}

TEST_F(DelayTestRunnerTest, ANodeWithoutAnswerEndsAsFailedAfterSixSeconds) {
    auto& r = runnerOn(QStringLiteral("test-delay=hk:never"));
    TaskProbe<void> test(r.testProxyDelay(node(QStringLiteral("hk"))));
    ASSERT_TRUE(waitUntil([&] { return received("asyncTestDelay") == 1; }));
    EXPECT_EQ(stored(QStringLiteral("hk")), 0);
    clock.advance(5999ms);
    QTest::qWait(20);
    EXPECT_FALSE(test.done());
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return test.done(); }));
    EXPECT_EQ(stored(QStringLiteral("hk")), -1);
}

TEST_F(DelayTestRunnerTest, AGroupIsTestedThroughTheNodeItIsOn) {
    auto& r = runnerOn(QStringLiteral("test-delay=jp:33"));
    await(r.testProxyDelay(node(QStringLiteral("Main")))); // the profile selects jp in Main
    EXPECT_EQ(stored(QStringLiteral("jp")), 33);
    EXPECT_EQ(stored(QStringLiteral("Main")), std::nullopt);
    // A group that ends at an empty name sends nothing.
    const int sent = received("asyncTestDelay");
    await(r.testProxyDelay(node(QString())));
    EXPECT_EQ(received("asyncTestDelay"), sent);
}

TEST_F(DelayTestRunnerTest, ABatchSendsEveryRequestAtOnceAndBumpsTheSortCounterOnce) {
    auto& r = runnerOn(QStringLiteral("test-delay=*:120,n150:never"));
    QList<Proxy> nodes;
    for (int i = 1; i <= 250; ++i)
        nodes << node(QStringLiteral("n%1").arg(i));
    nodes << node(QStringLiteral("n7")); // a repeat is tested once
    const int sortNum = scope.read(sortNumProvider);
    TaskProbe<void> batch(r.testProxiesDelay(nodes));
    ASSERT_TRUE(waitUntil([&] { return received("asyncTestDelay") == 250; }));
    // The third chunk's results land while the second still waits for n150.
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("n250")) == 120; }));
    EXPECT_EQ(stored(QStringLiteral("n150")), 0);
    EXPECT_FALSE(batch.done());
    EXPECT_EQ(scope.read(sortNumProvider), sortNum);

    clock.advance(6s);
    ASSERT_TRUE(waitUntil([&] { return batch.done(); }));
    EXPECT_FALSE(batch.failed());
    EXPECT_EQ(stored(QStringLiteral("n150")), -1);
    EXPECT_EQ(scope.read(sortNumProvider), sortNum + 1);
    EXPECT_EQ(received("asyncTestDelay"), 250);
}

TEST_F(DelayTestRunnerTest, AFailedRequestLeavesTheMarkAndFreesTheNode) {
    auto& r = runnerOn(QStringLiteral("error=asyncTestDelay"));
    const int sortNum = scope.read(sortNumProvider);
    EXPECT_TRUE(
        errorOf(r.testProxiesDelay({node(QStringLiteral("hk")), node(QStringLiteral("jp"))})));
    EXPECT_EQ(stored(QStringLiteral("hk")), 0);
    EXPECT_EQ(scope.read(sortNumProvider), sortNum); // a failed batch does not re-sort
    // The next result from the core for that node is taken.
    controller->recordDelay(core::Delay{QStringLiteral("hk"), appUrl(), 77});
    EXPECT_EQ(stored(QStringLiteral("hk")), 77);
}

} // namespace
} // namespace norvane::test
