/*
 * Checks the app state record, the holder that owns it and the operations that change it through a
 * scope. Operations write to the containers, and held() shows what reached the held state, also
 * for containers that have no listener. Buffers are replaced rather than edited, so a buffer taken
 * earlier can be compared with the one that followed it. Time comes from fake clocks where delays
 * matter, so those tests advance it by hand instead of sleeping.
 */
#include "app/shell_binding.h"
#include "app/state/app_state_providers.h"
#include "app/state/state_operations.h"
#include "foundation/async/debouncer.h"
#include "foundation/records/record.h"
#include "shell/layout/layout_state.h"
#include "shell/state/runtime_status.h"
#include "state_fixture.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <stdexcept>

using namespace norvane;
using namespace norvane::app;
using namespace std::chrono_literals;
using norvane::test::StateTest;

namespace {

core::Group group(const char* name) {
    core::Group g;
    g.name = QString::fromLatin1(name);
    return g;
}

core::ExternalProvider provider(const char* name, qint64 count) {
    core::ExternalProvider p;
    p.name = QString::fromLatin1(name);
    p.count = count;
    return p;
}

TEST(AppStateRecordTest, CollectionsCompareByContentsAndBuffersByIdentity) {
    AppState a = AppState::initial(14, Brightness::dark);
    AppState b = a;
    a.groups = QList{group("G")};
    b.groups = QList{group("G")}; // another list object, same groups
    // The text below shows this field as null in a, yet a and b still compare equal with equal
    // hashes: the field takes no part in either.
    b.profileOverrideModel = ProfileOverrideModel{};
    EXPECT_EQ(a, b);
    EXPECT_EQ(foundation::hashValue(a), foundation::hashValue(b));

    b.logs = RingBuffer<core::Log>::create(kLogCapacity); // same (empty) contents, other buffer
    EXPECT_NE(a, b);

    // The start and the end of the text are compared, which pins the order and format of the
    // fields there; what follows the first group is left open.
    const QString text = foundation::toText(a);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("AppState(isInit: false, backBlock: false, pageLabel: "
                                       "PageLabel.xboard, packages: [], sortNum: 0, "
                                       "viewSize: ViewSize(width: 0.0, height: 0.0), sideWidth: "
                                       "0.0, delayMap: {}, groups: [Group(")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "totalTraffic: Traffic(up: 0, down: 0), realTunEnable: false, loading: false, "
        "systemUiOverlayStyle: SystemUiOverlayStyle.standard, profileOverrideModel: null, "
        "queryMap: {}, "
        "selectedItemMap: {}, selectedItemsMap: {}, coreStatus: CoreStatus.connecting)")))
        << text.toStdString();
}

// A colour service that answers the palette and then fails on the accent colour.
class HalfWorkingColors final : public DynamicColorSource {
public:
    QCoro::Task<std::optional<QList<qint64>>> corePalette() override {
        co_return QList<qint64>{1, 2};
    }
    QCoro::Task<std::optional<qint64>> accentColor() override {
        throw std::runtime_error("no dynamic colours");
        // Never reached, but a co_return makes the function a coroutine. The exception is then
        // kept in the task and thrown where it is awaited, not at the call.
        co_return std::nullopt;
    }
};

TEST(GlobalStateHolderTest, InitBuildsTheStateThenLoadsColoursAndLocalState) {
    GlobalStateHolder holder;
    // Reading the config before anything has set it throws instead of giving a default; the local
    // state step below is what sets it.
    EXPECT_THROW((void)holder.config(), LateInitializationError);
    EXPECT_TRUE(holder.preBadge());

    bool loaded = false;
    // Starts before init() so that the failure of shakingStore cannot be logged unseen.
    norvane::test::LogCapture log;
    GlobalStateHolder::InitSteps steps;
    steps.brightness = [] { return Brightness::dark; };
    steps.colors = std::make_shared<HalfWorkingColors>();
    // Captures by reference are fine here, since init() is awaited while holder and loaded are
    // still in scope.
    steps.loadLocalState = [&]() -> QCoro::Task<> {
        EXPECT_TRUE(holder.hasAppState()); // containers may exist from here on
        holder.setConfig(core::Config{});
        loaded = true;
        co_return;
    };
    // A failing step must not fail init(): the await below returns normally and the error goes to
    // the log.
    steps.shakingStore = []() -> QCoro::Task<> {
        throw std::runtime_error("disk gone");
        co_return;
    };
    norvane::test::await(holder.init(12, steps));

    EXPECT_TRUE(loaded);
    EXPECT_FALSE(holder.preBadge());
    const AppState& state = holder.appState();
    EXPECT_EQ(state.version, 12);
    EXPECT_EQ(state.brightness, Brightness::dark);
    EXPECT_EQ(state.logs->capacity(), 1000);
    EXPECT_EQ(state.requests->capacity(), 1000);
    EXPECT_EQ(state.traffics->capacity(), 30);
    // The palette was answered before the accent query failed, and that failure must not discard
    // it.
    EXPECT_EQ(holder.corePalette(), (QList<qint64>{1, 2}));
    EXPECT_EQ(holder.accentColor(), 0xFFD8C0C3); // the failed query leaves the default
    // Polled instead of checked once, so the test also holds if the line is logged after init()
    // has returned.
    EXPECT_TRUE(norvane::test::waitUntil(
        [&] { return log.contains(QStringLiteral("shakingStore failed: ")); }));
}

TEST(GlobalStateHolderTest, StopUpdateTasksCancelsAndForgetsTheRunner) {
    GlobalStateHolder holder;
    holder.stopUpdateTasks(); // nothing runs: no effect
    // Declared before the runner, which keeps a pointer to it: locals are destroyed in reverse, so
    // the clock goes last of the two. The holder lives longer still, but has let go of the runner
    // by then.
    norvane::foundation::FakeClock clock;
    auto runner = foundation::PeriodicTask::create(
        1s, []() -> QCoro::Task<> { co_return; }, {}, &clock);
    runner->start();
    holder.setUpdateTaskRunner(runner);
    holder.stopUpdateTasks();
    // The local pointer keeps the runner alive after the holder has dropped it, so its state can
    // still be asked.
    EXPECT_TRUE(runner->isCancelled());
    EXPECT_FALSE(runner->isScheduled());
    EXPECT_EQ(holder.updateTaskRunner(), nullptr);
}

using StateOperationsTest = StateTest;

// Gives the payloads in buffer order, oldest first, so a whole buffer can be compared with a plain
// list.
QStringList payloads(const LogBuffer& buffer) {
    QStringList out;
    for (const core::Log& line : buffer->toList())
        out << line.payload;
    return out;
}

TEST_F(StateOperationsTest, EveryBufferChangeIsANewValueAndLeavesThePreviousOneAsItWas) {
    std::vector<LogBuffer> heard;
    auto sub =
        scope.listen(logsProvider, [&](auto, const LogBuffer& next) { heard.push_back(next); });
    addLog(scope, core::Log{.payload = QStringLiteral("one")});
    addLogs(scope, {core::Log{.payload = QStringLiteral("two")},
                    core::Log{.payload = QStringLiteral("three")}}); // one change for the run
    addLogs(scope, {});                                              // no change at all

    // Three calls, two changes, as the empty run is not announced. This stops the test on a
    // mismatch because the next lines index into heard.
    ASSERT_EQ(heard.size(), 2u);
    // Checked after the second change: had addLogs() edited the buffer in place, this would show
    // three lines.
    EXPECT_EQ(payloads(heard[0]), (QStringList{"one"}));
    EXPECT_EQ(payloads(heard[1]), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(held().logs, heard[1]);

    addRequest(scope, core::TrackerInfo{.id = QStringLiteral("c1")}); // nobody watches: held
    const RequestBuffer first = held().requests;
    addRequests(scope, {core::TrackerInfo{.id = QStringLiteral("c1")}});
    EXPECT_EQ(first->size(), 1);
    EXPECT_EQ(held().requests->size(), 2); // the same id twice: never merged
}

TEST_F(StateOperationsTest, ClearingTrafficsUnobservedStoresAnEmptyBufferOfTheSameCapacity) {
    // Seeds the held state directly, without reading or listening to the container. The isAlive()
    // check below would mean nothing if the setup had brought the container to life.
    globalState().mirrorAppState(&AppState::traffics,
                                 TrafficBuffer(held().traffics->withAdded(Traffic{10, 20})));
    const TrafficBuffer before = held().traffics;
    clearTraffics(scope);
    EXPECT_FALSE(scope.isAlive(&trafficsProvider));
    EXPECT_EQ(before->size(), 1);
    EXPECT_EQ(held().traffics->size(), 0);
    EXPECT_EQ(held().traffics->capacity(), kTrafficCapacity);
}

TEST_F(StateOperationsTest, UpdateProviderReplacesOnlyAKnownNameWhileMounted) {
    globalState().mirrorAppState(&AppState::providers, Shared<QList<core::ExternalProvider>>(QList{
                                                           provider("a", 1), provider("b", 2)}));
    updateProvider(scope, provider("a", 5)); // not mounted
    EXPECT_EQ(held().providers->at(0).count, 1);

    int heard = 0;
    // Listening mounts the container, which the update above lacked; from here a known name can be
    // replaced.
    auto sub = scope.listen(providersProvider, [&](auto, const auto&) { ++heard; });
    // An unknown name is not appended, and a missing provider is ignored; neither may notify the
    // listener.
    updateProvider(scope, provider("zz", 5));
    updateProvider(scope, std::nullopt);
    EXPECT_EQ(heard, 0);
    // b is replaced at its own index 1, so the order of the list and the entry for a stay as they
    // were.
    updateProvider(scope, provider("b", 9));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(held().providers->at(1).count, 9);
    EXPECT_EQ(held().providers->at(0).count, 1);
}

TEST_F(StateOperationsTest, BrightnessFollowsThePlatformPaletteWhileTheWatcherLives) {
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that run after this one.
    const QPalette original = QGuiApplication::palette();
    auto context = std::make_unique<QObject>();
    followPlatformBrightness(scope, context.get());
    QGuiApplication::setPalette(QPalette(QColor(20, 20, 20)));
    // Lets a palette change that Qt delivers through the event loop arrive before the state is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(held().brightness, Brightness::dark);
    EXPECT_EQ(scope.read(systemBrightnessProvider), Brightness::dark);

    QGuiApplication::setPalette(QPalette(QColor(240, 240, 240)));
    QCoreApplication::processEvents();
    EXPECT_EQ(held().brightness, Brightness::light);

    // Destroying the context ends the watch. The dark palette set next would otherwise turn the
    // held brightness from light to dark.
    context.reset();
    QGuiApplication::setPalette(QPalette(QColor(20, 20, 20)));
    QCoreApplication::processEvents();
    EXPECT_EQ(held().brightness, Brightness::light);
    QGuiApplication::setPalette(original);
}

TEST_F(StateOperationsTest, CheckIpRequestsWithinTheDelayCollapseIntoOne) {
    foundation::FakeClock clock;
    foundation::Debouncer debouncer(&clock);
    // The calls fall at 0, 100, 200, 300 and 400 ms and the loop ends at 500 ms with nothing
    // counted. By 1100 ms the five have become one increment.
    for (int i = 0; i < 5; ++i) {
        addCheckIpNum(scope, debouncer);
        clock.advance(100ms);
    }
    EXPECT_EQ(held().checkIpNum, 0);
    clock.advance(600ms);
    EXPECT_EQ(held().checkIpNum, 1);
}

TEST_F(StateOperationsTest, ShellFacadesWorkOnTheAppContainers) {
    markInitialised(scope);
    // The facades below keep a pointer to these slots, so the slots are declared first and outlive
    // them.
    const shell::ShellStateSlots slots = ShellBinding::slotsFor(scope);
    shell::LayoutState layout(&slots);
    layout.setViewSize(900, 700);
    EXPECT_TRUE(held().isInit); // the shell's writes keep the app's other fields
    EXPECT_EQ(held().viewSize, (ViewSize{900, 700}));
    EXPECT_EQ(held().viewMode(), ViewMode::desktop);
    scope.set(sortNumProvider, 4);
    EXPECT_EQ(layout.sortNum(), 4);

    foundation::FakeClock clock;
    foundation::Debouncer debouncer(&clock);
    shell::RuntimeStatus status(&slots, &debouncer);
    // The same burst as in the debounce test, now through the facade: five calls must again add
    // one.
    for (int i = 0; i < 5; ++i) {
        status.addCheckIpNum();
        clock.advance(100ms);
    }
    clock.advance(600ms);
    EXPECT_EQ(held().checkIpNum, 1);
    // The facade and the derived container must agree, as both follow the one run time.
    scope.set(runTimeProvider, std::optional<qint64>(2000));
    EXPECT_TRUE(status.isStart());
    EXPECT_TRUE(scope.read(isStartProvider));
}

} // namespace
