#include "app/state/delay_data_source.h"
#include "state_fixture.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::app;
using core::Delay;

namespace {

const QString u = QStringLiteral("https://u.test/");
const QString a = QStringLiteral("A");

class DelayDataSourceTest : public test::StateTest {
protected:
    [[nodiscard]] std::optional<std::optional<int>> stored() {
        const auto map = scope.read(delayDataSourceProvider);
        const auto* byName = map ? map->find(u) : nullptr;
        const auto* value = byName ? byName->find(a) : nullptr;
        return value ? std::optional<std::optional<int>>(*value) : std::nullopt;
    }
    DelayDataSource source{scope};
};

TEST_F(DelayDataSourceTest, ACoreResultIsDroppedWhileTheAppsOwnTestRuns) {
    source.setDelay(Delay{a, u, 300});
    EXPECT_EQ(stored(), std::optional<int>(300));
    const int first = source.beginTest(u, a);
    const int token = source.beginTest(u, a);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(token, 2);
    EXPECT_EQ(stored(), std::optional<int>(0)); // shown as running

    source.setDelay(Delay{a, u, 999}); // a core event during the test
    EXPECT_EQ(stored(), std::optional<int>(0));
    source.setDelay(Delay{a, u, 120}, token);
    EXPECT_EQ(stored(), std::optional<int>(120));
    source.setDelay(Delay{a, u, 80}, first); // the older test answers last
    EXPECT_EQ(stored(), std::optional<int>(120));
    source.setDelay(Delay{a, u, 70}); // no test out any more
    EXPECT_EQ(stored(), std::optional<int>(70));
}

TEST_F(DelayDataSourceTest, AFailedTestKeepsItsMarkButFreesTheKey) {
    const int token = source.beginTest(u, a);
    source.endTest(u, a, token - 1); // not the latest: the key stays pending
    source.setDelay(Delay{a, u, 50});
    EXPECT_EQ(stored(), std::optional<int>(0));
    source.endTest(u, a, token);
    EXPECT_EQ(stored(), std::optional<int>(0));
    source.setDelay(Delay{a, u, 50});
    EXPECT_EQ(stored(), std::optional<int>(50));
}

TEST_F(DelayDataSourceTest, TheSameValueMakesNoNewMap) {
    int heard = 0;
    auto sub = scope.listen(delayDataSourceProvider, [&](auto, const auto&) { ++heard; });
    source.putDelay(Delay{a, u, 10});
    const auto before = scope.read(delayDataSourceProvider);
    source.putDelay(Delay{a, u, 10});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(scope.read(delayDataSourceProvider), before);
    // Another name under the same URL keeps the first one.
    source.putDelay(Delay{QStringLiteral("B"), u, std::nullopt});
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(stored(), std::optional<int>(10));
    // The tokens belong to the scope: another view of it sees the same test out.
    const int token = source.beginTest(u, a);
    EXPECT_EQ(DelayDataSource(scope).beginTest(u, a), token + 1);
}

} // namespace
