/*
 * Checks when a ContainerScope builds, notifies and releases the containers behind its providers,
 * and how a RingBuffer drops old entries. The settings provider takes its starting value from a
 * global record and writes changes back to it, so the tests can compare what listeners heard with
 * what was stored. The derived and family providers watch the settings provider, so a change made
 * with set() or update() travels through them to their own listeners. Containers go with their
 * last watcher unless their provider asks to be kept.
 */
#include "foundation/settings/app_setting_props.h"
#include "foundation/state/container_scope.h"
#include "foundation/state/ring_buffer.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;

namespace {

// A stand-in for the global records the containers mirror.
struct Store {
    AppSettingProps settings;
    // Tells a skipped write from a write of an equal value, which the settings alone would not
    // show.
    int writes = 0;
};
Store store;

// The first function runs whenever the container is built, the second when its value changes. Once
// the container is released, the record alone holds the settings.
const ValueProvider<AppSettingProps> settingsProvider{
    QStringLiteral("settingsProvider"), [](ContainerScope&) { return store.settings; },
    [](const AppSettingProps& value) {
        store.settings = value;
        ++store.writes;
    }};
// The value is a shared pointer, so equality means the same object, not the same contents.
const ValueProvider<std::shared_ptr<const QList<int>>> listProvider{
    QStringLiteral("listProvider"),
    [](ContainerScope&) { return std::make_shared<const QList<int>>(); }};
// Watches autoLaunch alone through select(); a change to another setting does not run this
// function again.
const DerivedProvider<bool> launchProvider{
    QStringLiteral("launchProvider"), [](Watch& watch) {
        return watch.select(settingsProvider,
                            [](const AppSettingProps& s) { return s.autoLaunch; });
    }};
// The inner provider is given no name of its own; the family names it from its own name and the
// key, such as labelFamily(7). Its value is the test address followed by the key.
const ProviderFamily<DerivedProvider<QString>, int> labelFamily{
    QStringLiteral("labelFamily"), [](int key) {
        return DerivedProvider<QString>{{}, [key](Watch& watch) {
                                            return watch(settingsProvider).testUrl +
                                                   QString::number(key);
                                        }};
    }};

class ContainerScopeTest : public ::testing::Test {
protected:
    // The record is global, so what one test writes would otherwise be the starting value of the
    // next.
    void SetUp() override { store = Store{}; }
};

TEST_F(ContainerScopeTest, EqualValuesNotifyNobodyAndWriteNothing) {
    ContainerScope scope;
    std::vector<std::pair<std::optional<bool>, bool>> heard;
    // The subscription has to be held in a variable: listening ends when it is destroyed.
    auto sub = scope.listen(settingsProvider, [&](std::optional<AppSettingProps> prev,
                                                  const AppSettingProps& next) {
        heard.emplace_back(prev ? std::optional(prev->autoLaunch) : std::nullopt, next.autoLaunch);
    });
    scope.set(settingsProvider, AppSettingProps{}); // a new, equal record
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(store.writes, 0);

    // One changed field makes the record unequal to the held one: one write, and one call with
    // false as the previous value and true as the new one.
    scope.update(settingsProvider, [](AppSettingProps s) {
        s.autoLaunch = true;
        return s;
    });
    EXPECT_EQ(store.writes, 1);
    EXPECT_TRUE(store.settings.autoLaunch);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(std::optional(false), true));

    // An empty optional means "leave it as it is", so the write count stays at 1.
    scope.get(settingsProvider).updateIfSet([](const AppSettingProps&) {
        return std::optional<AppSettingProps>{};
    });
    EXPECT_EQ(store.writes, 1);
}

TEST_F(ContainerScopeTest, ListenerCanFireImmediately) {
    ContainerScope scope;
    std::vector<QString> heard;
    // The last argument asks for a call right away, which has no previous value: the first entry
    // is "none>" with the default address, the second goes from that address to "b".
    auto sub = scope.listen(
        settingsProvider,
        [&](std::optional<AppSettingProps> prev, const AppSettingProps& next) {
            heard.push_back((prev ? prev->testUrl : QStringLiteral("none")) + u'>' + next.testUrl);
        },
        true);
    scope.update(settingsProvider, [](AppSettingProps s) {
        s.testUrl = "b";
        return s;
    });
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("none>") + kDefaultTestUrl,
                                           QString::fromLatin1(kDefaultTestUrl) + ">b"}));
}

TEST_F(ContainerScopeTest, ListsCountAnotherObjectAsAChange) {
    ContainerScope scope;
    int heard = 0;
    auto sub = scope.listen(listProvider, [&](auto, const auto&) { ++heard; });
    // This list is empty like the held one but is another object, so the listener hears of it. The
    // next set passes back the held pointer, and the count stays at 1.
    scope.set(listProvider, std::make_shared<const QList<int>>());
    EXPECT_EQ(heard, 1);
    scope.set(listProvider, scope.read(listProvider));
    EXPECT_EQ(heard, 1);
}

TEST_F(ContainerScopeTest, DerivedValueReEvaluatesOnlyWhenItsSelectedPartChanges) {
    ContainerScope scope;
    int heard = 0;
    auto sub = scope.listen(launchProvider, [&](auto, bool) { ++heard; });
    // listen() has already built and evaluated the container. The reference stays usable as long
    // as sub keeps that container alive.
    auto& derived = scope.get(launchProvider);
    EXPECT_EQ(derived.evaluations(), 1);

    scope.update(settingsProvider, [](AppSettingProps s) {
        s.openLogs = true; // not the selected part
        return s;
    });
    // The settings record did change, but the selected autoLaunch is still false, so the function
    // did not run again.
    EXPECT_EQ(derived.evaluations(), 1);
    EXPECT_EQ(heard, 0);

    scope.update(settingsProvider, [](AppSettingProps s) {
        s.autoLaunch = true;
        return s;
    });
    EXPECT_EQ(derived.evaluations(), 2);
    EXPECT_TRUE(derived.value());
    EXPECT_EQ(heard, 1);
}

TEST_F(ContainerScopeTest, FamilyMembersAreOnePerKey) {
    ContainerScope scope;
    // The scope identifies providers by address, as isAlive() shows, so a key must give the same
    // object each time; otherwise each use would get a container of its own.
    EXPECT_EQ(&labelFamily(1), &labelFamily(1));
    EXPECT_NE(&labelFamily(1), &labelFamily(2));
    EXPECT_EQ(&scope.get(labelFamily(2)), &scope.get(labelFamily(2)));
    EXPECT_EQ(labelFamily(7).name, "labelFamily(7)");
    EXPECT_EQ(toText(labelFamily), "labelFamily");
    EXPECT_EQ(scope.read(labelFamily(2)), QString::fromLatin1(kDefaultTestUrl) + "2");
}

TEST_F(ContainerScopeTest, ReleasedWithTheLastWatcherAndRebuiltFromTheRecord) {
    ContainerScope scope;
    int released = 0;
    {
        // Listening here also brings settingsProvider to life, with the derived container as its
        // only watcher.
        auto sub = scope.listen(launchProvider, [](auto, bool) {});
        scope.get(launchProvider).onRelease([&] { ++released; });
        EXPECT_TRUE(scope.isAlive(&settingsProvider));
    }
    // The end of the block cancelled the subscription. The derived container went with it, and so
    // did the settings container that nothing else watched.
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(scope.isAlive(&launchProvider));
    EXPECT_FALSE(scope.isAlive(&settingsProvider));

    // A set while released goes straight to the record; the next container starts from it.
    AppSettingProps changed;
    changed.hidden = true;
    scope.set(settingsProvider, changed);
    EXPECT_TRUE(store.settings.hidden);
    EXPECT_FALSE(scope.isAlive(&settingsProvider));
    EXPECT_TRUE(scope.read(settingsProvider).hidden);
}

// A listener of a value that lets go of a container reading that value (a page switching what
// it shows) releases it once the change has been told; one held again meanwhile stays.
TEST_F(ContainerScopeTest, ReleasedWhileItsSourceNotifiesGoesWhenTheChangeIsTold) {
    ContainerScope scope;
    Subscription shown = scope.listen(labelFamily(1), [](auto, const QString&) {});
    Subscription kept = scope.listen(labelFamily(2), [](auto, const QString&) {});
    std::vector<bool> aliveWhileTold;
    Subscription switcher =
        scope.listen(settingsProvider, [&](auto, const AppSettingProps& settings) {
            // Runs while settingsProvider is still telling its change, and both labels watch that
            // provider. Their containers therefore outlast cancel() until the telling is over.
            shown.cancel();
            kept.cancel();
            // Label 2 has a watcher again before the telling ends, so its pending release must not
            // go through.
            kept = scope.listen(labelFamily(2), [](auto, const QString&) {});
            aliveWhileTold.push_back(scope.isAlive(&labelFamily(1)));
            // Even in the middle of the notification, a read must give the label made from the new
            // address, not the one from before the change.
            EXPECT_EQ(scope.read(labelFamily(2)), settings.testUrl + u'2');
        });
    AppSettingProps changed;
    changed.testUrl = QStringLiteral("https://example.com/a");
    scope.set(settingsProvider, changed);
    EXPECT_EQ(aliveWhileTold, std::vector<bool>{true});
    EXPECT_FALSE(scope.isAlive(&labelFamily(1)));
    EXPECT_TRUE(scope.isAlive(&labelFamily(2)));
    EXPECT_EQ(scope.read(labelFamily(2)), QStringLiteral("https://example.com/a2"));
}

TEST_F(ContainerScopeTest, KeptContainersOutliveTheirWatchersUntilTheScopeEnds) {
    // The empty third argument means that changes are written nowhere; the final true keeps the
    // container after its last watcher leaves.
    const ValueProvider<int> kept{
        QStringLiteral("kept"), [](ContainerScope&) { return 1; }, {}, true};
    // Declared outside the block because the release callback still writes to it while the scope
    // is being destroyed.
    int released = 0;
    {
        ContainerScope scope;
        {
            auto sub = scope.listen(kept, [](auto, int) {});
            scope.get(kept).onRelease([&] { ++released; });
            // 5 differs from the starting value 1, so a container built anew would show in the
            // read below.
            scope.set(kept, 5);
        }
        EXPECT_TRUE(scope.isAlive(&kept));
        EXPECT_EQ(released, 0);
        EXPECT_EQ(scope.read(kept), 5); // not rebuilt
    }
    EXPECT_EQ(released, 1);
}

TEST_F(ContainerScopeTest, OverridesReplaceTheFirstValue) {
    ContainerScope scope;
    AppSettingProps value;
    value.locale = "ja";
    // An override stands in for the starting function and is not written back: the record's locale
    // stays unset.
    scope.overrideWith(settingsProvider, value);
    EXPECT_EQ(scope.read(settingsProvider).locale, "ja");
    EXPECT_EQ(store.settings.locale, std::nullopt);
}

TEST(RingBufferTest, keepsItsCapacityAndDropsTheOldest) {
    // With room for 3, adding 1 to 4 pushes out the 1 and leaves 2, 3, 4.
    auto buffer = RingBuffer<int>::create(3);
    for (int i = 1; i <= 4; ++i)
        buffer->add(i);
    EXPECT_EQ(buffer->toList(), (QList<int>{2, 3, 4}));
    EXPECT_EQ(buffer->capacity(), 3);

    const auto next = buffer->withAdded(5); // the notifiers' scheme: a new buffer, old one intact
    EXPECT_EQ(next->toList(), (QList<int>{3, 4, 5}));
    EXPECT_EQ(buffer->toList(), (QList<int>{2, 3, 4}));
    EXPECT_EQ(next->capacity(), 3);

    const auto copy = buffer->copy(); // independent: the original does not change with it
    copy->add(6);
    EXPECT_EQ(copy->toList(), (QList<int>{3, 4, 6}));
    EXPECT_EQ(buffer->toList(), (QList<int>{2, 3, 4}));
    // A run longer than the capacity keeps its newest entries.
    EXPECT_EQ(buffer->withAddedAll({7, 8, 9, 10})->toList(), (QList<int>{8, 9, 10}));
    // A single entry pushes out only the oldest, 2. The call above left the buffer itself at 2, 3,
    // 4.
    EXPECT_EQ(buffer->withAddedAll({7})->toList(), (QList<int>{3, 4, 7}));

    // A capacity of 0 means no limit, so a third entry drops nothing.
    RingBuffer<int> unbounded(0, {1, 2});
    unbounded.add(3);
    EXPECT_EQ(unbounded.size(), 3);
    EXPECT_EQ(RingBuffer<int>(2, {1, 2, 3}).toList(), (QList<int>{2, 3})); // trimmed at creation
}

} // namespace
