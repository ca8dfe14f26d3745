/*
 * Times two paths of the app: building proxy groups from a large made-up proxies answer, and
 * carrying core log lines through a local socket into the log buffer, with the logs page closed or
 * open. The group cases build their input once and time the build beside a plain copy of the same
 * JSON. For the log case each figure gets a fresh LogPath, whose constructor wires the service,
 * controller and listener and whose run() then pumps the event loop until the last expected line
 * is in. Raw socket reading and bare JSON parsing of like lines give the scale. Results go into
 * benchmark counters and printed summaries.
 */
#include "app/controllers/app_controller.h"
#include "app/controllers/app_core_event_listener.h"
#include "app/controllers/group_builder.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "bench_support.h"
#include "core/core_controller.h"
#include "core/core_event_manager.h"
#include "core/core_helper_installer.h"
#include "core/core_service.h"
#include "foundation/async/debouncer.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/process/command_runner.h"
#include "foundation/state/container_scope.h"
#include "screens/proxy/logs_page_state.h"
#include "shell/dialogs/safe_run.h"
#include "shell/layout/layout_state.h"
#include "shell/theme/theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace norvane;
using app::GroupBuilder;
using app::GroupInputs;
using foundation::Json;
using norvane::bench::runToEnd;

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds on the steady clock, so a change of the system time cannot bend a
// measurement.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- groups

const char* const kNodeTypes[] = {"Shadowsocks", "Vmess", "Vless",    "Trojan",
                                  "Hysteria2",   "Tuic",  "WireGuard"};
// Serves both as the default test URL and as the automatic groups' own one, so both lead to the
// single delay table stored under this key.
const std::string kTestUrl = "https://www.example.com/generate_204";

// A proxies answer as the core gives it: 5,000 nodes of seven types with their histories, and
// 200 groups of 25 to 500 members, some of them groups that choose other groups.
GroupInputs proxiesAnswer(foundation::ProxiesSortType sortType) {
    GroupInputs inputs;
    inputs.sortType = sortType;
    inputs.testUrl = QString::fromStdString(kTestUrl);
    Json map = Json::object();
    foundation::OrderedMap<QString, std::optional<int>> delays;
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "node-" + std::to_string(i);
        map[name] = Json{
            {"alive", true},
            {"history", Json::array({{{"time", "2026-12-31T08:00:00Z"}, {"delay", 40 + i % 300}}})},
            {"extra", Json::object()},
            {"id", "id-" + std::to_string(i)},
            {"name", name},
            {"tfo", false},
            {"type", kNodeTypes[i % 7]},
            {"udp", true},
            {"xudp", i % 2 == 0}};
        // Every 17th node, node-0 included, gets -1; the others get 40 to 939 in an order unlike
        // their index, so sorting has real work: node-1 gives 40 + 7919 % 900 = 759, node-2 gives
        // 578.
        delays.insert(QString::fromStdString(name), i % 17 == 0 ? -1 : 40 + (i * 7919) % 900);
    }
    Json globalAll = Json::array();
    for (int g = 0; g < 200; ++g) {
        const std::string name = "group-" + std::to_string(g);
        Json all = Json::array();
        // Nesting ends after one step: g + 1 is odd here, and an odd group lists nodes alone.
        // Group-4 offers group-5, which offers no group, so no cycle can arise.
        if (g % 4 == 0) // a group that offers the next group first
            all.push_back("group-" + std::to_string((g + 1) % 200));
        // Sizes run from 25 to 500 without growing steadily with g: group 13 has 25 + 481 % 476 =
        // 30 members.
        const int size = 25 + (g * 37) % 476;
        // Steps of 7 through 5,000 names cannot repeat within 500 members, so a group holds no
        // node twice. Group 1 starts with node-131, node-138.
        for (int m = 0; m < size; ++m)
            all.push_back("node-" + std::to_string((g * 131 + m * 7) % 5000));
        const bool automatic = g % 2 == 1;
        // The current choice is the first member, which is another group when g is a multiple of 4
        // and a node otherwise.
        Json entry{{"all", all},
                   {"hidden", false},
                   {"history", Json::array()},
                   {"icon", ""},
                   {"name", name},
                   {"now", all[0]},
                   {"type", automatic ? "URLTest" : "Selector"},
                   {"udp", true}};
        if (automatic)
            entry["testUrl"] = kTestUrl;
        map[name] = entry;
        globalAll.push_back(name);
        // Holds for multiples of 6. The stored choice is the second member while "now" names the
        // first, so the two differ; index 1 exists because a group has at least 25 members.
        if (!automatic && g % 3 == 0)
            inputs.selected.insert(QString::fromStdString(name),
                                   QString::fromStdString(all[1].get<std::string>()));
    }
    // Added after the loop, when globalAll holds the 200 group names in the order they were made.
    map["GLOBAL"] =
        Json{{"all", globalAll}, {"name", "GLOBAL"}, {"now", "group-0"}, {"type", "Selector"}};
    // The map is handed over rather than copied, so nothing may read it after this line.
    inputs.proxies = std::move(map);
    inputs.delays.insert(inputs.testUrl, delays);
    return inputs;
}

void groupBuilderFor(benchmark::State& state, foundation::ProxiesSortType sortType,
                     const char* label) {
    // Built once, outside the timed loop, and const, so the iterations work on the same data.
    const GroupInputs inputs = proxiesAnswer(sortType);
    double buildMs = 0;
    double copyMs = 0;
    for (auto _ : state) {
        // The clock is read before the result goes out of scope, so freeing the groups at the end
        // of the iteration counts in neither figure. The same holds for the copy below.
        auto t0 = Clock::now();
        auto groups = GroupBuilder::build(inputs);
        buildMs += msSince(t0);
        benchmark::DoNotOptimize(groups);
        t0 = Clock::now();
        Json copy = inputs.proxies; // the floor: copying the answer once
        copyMs += msSince(t0);
        benchmark::DoNotOptimize(copy);
    }
    // The counters are plain values, not rates, so the sums have to be divided by the iteration
    // count here.
    const double n = double(state.iterations());
    state.counters["build_ms"] = buildMs / n;
    state.counters["copy_ms"] = copyMs / n;
    std::printf("GroupBuilder %s, 5000 nodes / 200 groups: %.2f ms; floor (copying the answer "
                "once) %.2f ms; ratio %.2f; goal < 10 ms\n",
                label, buildMs / n, copyMs / n, buildMs / copyMs);
}

void BM_GroupBuilderUnsorted(benchmark::State& state) {
    groupBuilderFor(state, foundation::ProxiesSortType::none, "unsorted");
}
// A fixed count stops the library from calling the function repeatedly to find one, which would
// print the summary line each time.
BENCHMARK(BM_GroupBuilderUnsorted)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GroupBuilderByDelay(benchmark::State& state) {
    groupBuilderFor(state, foundation::ProxiesSortType::delay, "by delay");
}
BENCHMARK(BM_GroupBuilderByDelay)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---------------------------------------------------------------- core log lines

QString standinProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/NorvaneCore");
}

// The app's link is not used by the log path.
class NoConfigLink final : public app::CoreConfigLink {
public:
    // AppController takes a link by reference, so one has to exist. These coroutines finish
    // without suspending and touch no files.
    QCoro::Task<> setupConfigOrThrow(core::TolvekConfig) override { co_return; }
    QCoro::Task<std::optional<qint64>> lastModified(core::Profile) override { co_return 0; }
    QCoro::Task<QString> prepareCoreHome() override { co_return QString(); }
};

// The logs page open in a window over the scope's buffer, drawn by the software renderer on this
// thread, with the page state a routed opening gets.
class OpenLogsPage {
public:
    // The theme and layout are installed as app instances before the page state and the QML are
    // made, and the destructor clears them after both are gone.
    explicit OpenLogsPage(foundation::ContainerScope& scope) {
        shell::Theme::setAppInstance(&m_theme);
        shell::LayoutState::setAppInstance(&m_layout);
        m_state = std::make_unique<screens::LogsPageState>(scope, m_guard,
                                                           screens::LogsPageState::Options{});
        m_engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../qml"));
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine);
        // The Loader stays inactive while logsState is null, so LogsPage is first created when the
        // property is set below and does not start out with a null state.
        component.setData(R"(
            import QtQuick
            import Norvane.Screens.Proxy
            Item {
                id: root
                property LogsPageState logsState: null
                Loader {
                    anchors.fill: parent
                    active: root.logsState !== null
                    sourceComponent: LogsPage { state: root.logsState }
                }
            }
        )",
                          QUrl(QStringLiteral("qrc:/bench/LogsBench.qml")));
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        // After a failed load the object stays usable: newestRow() still reads the page state, and
        // topRow() finds no list and returns an empty string, which the benchmark reports as an
        // error.
        if (!m_root) {
            std::fprintf(stderr, "the logs page did not load: %s\n",
                         qPrintable(component.errorString()));
            return;
        }
        m_window.resize(1000, 700);
        // This sets the visual parent alone; m_root still owns the item and must delete it.
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(1000, 700));
        // Setting the state comes after sizing, so the Loader creates the page at its final 1000
        // by 700.
        m_root->setProperty("logsState", QVariant::fromValue<QObject*>(m_state.get()));
        m_window.show();
        // With no receiver object the lambda runs directly in the thread that emits the signal.
        // The plain int is enough because drawing happens on this thread.
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, [this] { ++m_frames; });
    }
    [[nodiscard]] int frames() const { return m_frames; }
    // The item tree goes before the state its bindings read, and the app instances are cleared
    // last. Leaving this to member destruction would leave both instances pointing at destroyed
    // objects.
    ~OpenLogsPage() {
        m_root.reset();
        m_state.reset();
        shell::LayoutState::setAppInstance(nullptr);
        shell::Theme::setAppInstance(nullptr);
    }

    // The newest line of the page's rows (its model, not yet drawn).
    QString newestRow() const {
        // The model holds the newest line at its last index, while the benchmark expects to see
        // that line drawn at the top, so this and topRow() look at opposite ends.
        const auto* rows = m_state->lines();
        return rows->rowCount() == 0
                   ? QString()
                   : rows->data(rows->index(rows->rowCount() - 1), Qt::UserRole).toString();
    }
    // The payload of the row drawn at the top of the list.
    QString topRow() {
        QQuickItem* list = find(m_window.contentItem(), QStringLiteral("logList"));
        if (!list)
            return {};
        // forceLayout applies pending model changes at once, and sending the deferred deletions
        // removes discarded rows, so the scan below does not meet stale items.
        QMetaObject::invokeMethod(list, "forceLayout");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rows sit inside scrolled content, so list and rows are both mapped to scene coordinates
        // before they are compared.
        const QRectF view = list->mapRectToScene(list->boundingRect());
        QQuickItem* top = nullptr;
        collectRows(list, [&](QQuickItem* row) {
            const QRectF at = row->mapRectToScene(row->boundingRect());
            // Rows kept outside the view are skipped, but one cut by the upper edge counts. With
            // the view starting at 0 and rows of height 40 at -60, -20 and 20, the one at -20 is
            // chosen.
            if (row->isVisible() && at.intersects(view) &&
                (!top || at.top() < top->mapRectToScene(top->boundingRect()).top()))
                top = row;
        });
        return top ? top->property("payload").toString() : QString();
    }

private:
    // Depth-first search through the visual children, the item itself included. It follows
    // childItems() since QObject parentage need not match what is on screen.
    static QQuickItem* find(QQuickItem* item, const QString& name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    template <typename F> static void collectRows(QQuickItem* item, const F& take) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QLatin1String("logItem"))
                take(child);
            // The descent goes on below a matching row too, so the order of calls follows the item
            // tree, not the position on screen; the caller has to compare positions.
            collectRows(child, take);
        }
    }
    // Messages and tip dialogs are dropped, so nothing pops up over the measured page.
    struct NoSurface final : shell::SafeRunSurface {
        void showMessage(const QString&) override {}
        void showTipDialog(const QString&) override {}
    };

    // Order matters from here on: m_guard refers to m_loading and m_surface, and m_state is given
    // m_guard, so each is declared after what it uses and destroyed before it.
    shell::Theme m_theme{nullptr};
    shell::LayoutState m_layout{nullptr};
    shell::LoadingFlag m_loading{{}};
    NoSurface m_surface;
    shell::SafeRunner m_guard{m_loading, m_surface};
    std::unique_ptr<screens::LogsPageState> m_state;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
    int m_frames = 0;
};

// The stand-in core sending `lines` log events, into the app's listener and its log buffer, as
// the app runs them: a stream written as fast as the socket takes it, or a burst written at once.
class LogPath {
public:
    enum class Sending { stream, burst };
    LogPath(Sending sending, int lines, bool withPage = false) : m_lines(lines) {
        app::globalState().initState(14, shell::color::Brightness::light);
        app::globalState().setConfig(core::Config{});
        core::CoreService::Options options;
        options.process.program = standinProgram();
        auto env = QProcessEnvironment::systemEnvironment();
        const QString count = QString::number(lines);
        // The child process reads its scenario from the environment: 200,000 streamed lines give
        // "stream=log:200000", a burst of 10,000 gives "flood=10000".
        env.insert(QStringLiteral("NORVANE_CORE_SCENARIO"),
                   sending == Sending::stream ? QStringLiteral("stream=log:") + count
                                              : QStringLiteral("flood=") + count);
        options.process.environment = env;
        // The service is given a pointer to m_events, which is declared before m_service and so
        // outlives it.
        options.events = &m_events;
        m_service = std::make_unique<core::CoreService>(options);
        m_core = std::make_unique<core::CoreController>(*m_service);
        m_installer = std::make_unique<core::CoreHelperInstaller>(
            m_commands, core::CoreHelperInstaller::Options{QString(), false});
        m_controller = app::AppController::create(app::AppControllerServices{
            m_scope, app::globalState(), *m_core, *m_installer, m_link, m_runner, m_debouncer});
        // Kept as a member because the destructor must hand the same listener to removeListener().
        m_listener = std::make_shared<app::AppCoreEventListener>(m_controller);
        m_events.addListener(m_listener);
        // Runs on a change of the log buffer. The first match fixes the end time, and later
        // changes return at once, so they cannot move it.
        m_subscription = m_scope.listen(app::logsProvider, [this](auto,
                                                                  const app::LogBuffer& next) {
            if (m_last)
                return;
            // The core's own timer lines may follow the last line in the same change.
            const auto& lines = next->toList();
            for (qsizetype i = lines.size() - 1; i >= std::max<qsizetype>(0, lines.size() - 8); --i)
                if (lines[i].payload == m_lastPayload) {
                    m_last = Clock::now();
                    break;
                }
        });
        // The payload that marks the end, such as "stream 200000" or "flood 10000". It has to be
        // set before the log is requested, or the listener above has nothing to match.
        m_lastPayload =
            (sending == Sending::stream ? QStringLiteral("stream ") : QStringLiteral("flood ")) +
            count;
        runToEnd(m_service->start());
        // The page opens before run() asks for the log, so creating it is not part of the measured
        // time.
        if (withPage)
            m_page = std::make_unique<OpenLogsPage>(m_scope);
    }
    // The page goes first because it works over m_scope. The listener is removed before the
    // shutdown, so events sent while stopping no longer reach it, and the server is released once
    // the shutdown is done.
    ~LogPath() {
        m_page.reset();
        m_events.removeListener(m_listener);
        runToEnd(m_service->shutdown());
        runToEnd(m_service->releaseServer());
    }

    struct Figures {
        double linesPerSecond = 0;
        double longestStallMs = 0;
        QString topRow; // with the page open: its top row once the last line is in
        int frames = 0; // with the page open: frames drawn after the last line came in
    };
    // Asks for the log and waits for its last line, timing a 1 ms timer on this thread meanwhile;
    // the rate counts from the request to the last line in the buffer.
    Figures run() {
        // One call per object: m_last stays set after a run, so a second call would leave the wait
        // loop at once.
        double longest = 0;
        auto lastTick = Clock::now();
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        // The figure is the widest gap between two ticks. Work that holds the thread for 30 ms
        // shows as at least 30 ms, and an idle loop still shows about the 1 ms interval.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longest = std::max(longest,
                               std::chrono::duration<double, std::milli>(now - lastTick).count());
            lastTick = now;
        });
        ticks.start();
        // Taken before the request is sent, so the trip to the core counts in the rate.
        m_first = Clock::now();
        m_core->startLog();
        QElapsedTimer limit;
        limit.start();
        // The loop pumps events instead of blocking, since socket data, the listener and the tick
        // timer all need this thread. After 60 seconds it gives up, m_last stays empty and the
        // rate stays 0.
        while (!m_last && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        Figures figures;
        if (m_first && m_last) {
            const double seconds = std::chrono::duration<double>(*m_last - *m_first).count();
            // 200,000 lines in 0.8 s give 250,000 lines/s; a zero duration gives 0 instead of a
            // division by zero.
            figures.linesPerSecond = seconds > 0 ? m_lines / seconds : 0;
        }
        if (m_page) {
            // The page mirrors the buffer at most every 300 ms, then lays out, follows and
            // draws: the stall counts until that is done.
            const int framesBefore = m_page->frames();
            QElapsedTimer settle;
            settle.start();
            // Waits until the page's model has the last line, for at most 5 seconds. The ticks
            // keep running, so stalls caused by the page are caught.
            while (settle.elapsed() < 5000 && m_page->newestRow() != m_lastPayload)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // Another 500 ms are left for layout and drawing, counted from when the row appeared:
            // a row seen at 280 ms ends the wait at about 780 ms.
            const qint64 mirrored = settle.elapsed();
            while (settle.elapsed() < mirrored + 500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            figures.frames = m_page->frames() - framesBefore;
        }
        // Stopped before topRow() is called, so the layout forced there does not count as a stall.
        ticks.stop();
        m_core->stopLog();
        figures.longestStallMs = longest;
        if (m_page)
            figures.topRow = m_page->topRow();
        return figures;
    }

private:
    int m_lines;
    QString m_lastPayload;
    std::optional<Clock::time_point> m_first;
    // Empty until the last line is in the buffer, which also makes it the signal that ends the
    // wait in run().
    std::optional<Clock::time_point> m_last;
    // The scope, event manager, link, runner and debouncer come before the objects that are given
    // references to them, so they are destroyed after those objects.
    foundation::ContainerScope m_scope;
    core::CoreEventManager m_events;
    foundation::ProcessCommandRunner m_commands;
    NoConfigLink m_link;
    foundation::KeyedTaskRunner m_runner;
    foundation::Debouncer m_debouncer;
    std::unique_ptr<core::CoreService> m_service;
    std::unique_ptr<core::CoreController> m_core;
    std::unique_ptr<core::CoreHelperInstaller> m_installer;
    std::shared_ptr<app::AppController> m_controller;
    std::shared_ptr<app::AppCoreEventListener> m_listener;
    foundation::Subscription m_subscription;
    std::unique_ptr<OpenLogsPage> m_page;
};

// The floor: the stand-in's stream of the same lines read off the socket raw, only counting
// line breaks.
double rawStreamLinesPerSecond(int lines) {
    QTemporaryDir dir;
    QLocalServer server;
    // Each failure to set up returns 0, which stands for no measurement, not for a slow one.
    if (!server.listen(dir.filePath(QStringLiteral("s"))))
        return 0;
    QProcess core;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORVANE_CORE_SCENARIO"),
               QStringLiteral("stream=log:") + QString::number(lines));
    core.setProcessEnvironment(env);
    core.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program gets the socket's name as its argument and is expected to connect back, which
    // the wait below allows 10 seconds for.
    core.start(standinProgram(), {server.fullServerName()});
    if (!server.waitForNewConnection(10000))
        return 0;
    QLocalSocket* socket = server.nextPendingConnection();
    const auto t0 = Clock::now();
    // A request is one JSON object ended by a line break. This function uses blocking waits
    // throughout, so no event loop is needed.
    socket->write(R"({"method":"startLog","data":null,"id":"bench"})"
                  "\n");
    qint64 breaks = 0; // the lines and the answer to startLog
    QElapsedTimer limit;
    limit.start();
    // Reads up to one break more than the number of lines, because the answer to startLog has its
    // own: 200,000 lines need 200,001 breaks. A second without data, a closed connection or the
    // 60-second limit ends it early.
    while (breaks <= lines && limit.elapsed() < 60000 && socket->waitForReadyRead(1000))
        breaks += socket->readAll().count('\n');
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    core.kill();
    core.waitForFinished(5000);
    // An incomplete stream gives 0, so a partial read cannot pass for a rate.
    return breaks > lines ? lines / seconds : 0;
}

// The bare JSON parse of the same lines, for scale.
double bareParseLinesPerSecond(int lines) {
    // The lines are written out before the clock starts, so the time below covers parsing and not
    // building the text.
    std::vector<std::string> text;
    text.reserve(lines);
    for (int i = 1; i <= lines; ++i)
        text.push_back(Json{{"method", "message"},
                            {"data",
                             {{"type", "log"},
                              {"data",
                               {{"LogLevel", "info"},
                                {"Payload", "flood " + std::to_string(i)},
                                {"dateTime", "2026-12-31T08:00:00+01:00"}}}}}}
                           .dump());
    const auto t0 = Clock::now();
    // Each line has two top-level keys, so 200,000 lines sum to 400,000. Using the sum keeps the
    // optimiser from dropping the parses.
    std::size_t keys = 0;
    for (const std::string& line : text)
        keys += Json::parse(line).size();
    benchmark::DoNotOptimize(keys);
    return lines / std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_CoreLogLines(benchmark::State& state) {
    constexpr int kFlood = 200'000;
    constexpr int kBurst = 10'000;
    constexpr int kShown = 10'000;
    // Declared outside the loop, so the summary below reports the last iteration's figures.
    LogPath::Figures flood, burst, closed, shown;
    for (auto _ : state) {
        // The temporary LogPath lives until the end of the statement, so its core is shut down
        // before the next run starts and the runs do not compete.
        flood = LogPath(LogPath::Sending::stream, kFlood).run();
        burst = LogPath(LogPath::Sending::burst, kBurst).run();
        // This run and the next differ in the open page alone, so the gap between their stalls is
        // what the page adds.
        closed = LogPath(LogPath::Sending::stream, kShown).run();
        shown = LogPath(LogPath::Sending::stream, kShown, true).run();
    }
    // The two comparison figures are taken after the loop, so the benchmark's own time leaves them
    // out.
    const double floor = rawStreamLinesPerSecond(kFlood);
    const double parse = bareParseLinesPerSecond(kFlood);
    state.counters["lines_per_s"] = flood.linesPerSecond;
    state.counters["raw_stream_lines_per_s"] = floor;
    state.counters["burst_stall_ms"] = burst.longestStallMs;
    state.counters["page_open_stall_ms"] = shown.longestStallMs;
    std::printf("core log lines from the stand-in core through the socket into the log buffer: "
                "%.0f lines/s; floor (the same stream read raw off the socket) %.0f lines/s; "
                "ratio %.2f; goal >= 200000 lines/s (a bare JSON parse of the lines: %.0f/s)\n",
                flood.linesPerSecond, floor, flood.linesPerSecond / floor, parse);
    std::printf("longest interface-thread stall during a %d-line burst: %.1f ms (1 ms timer); "
                "goal < 16 ms\n",
                kBurst, burst.longestStallMs);
    const QString last = QStringLiteral("stream ") + QString::number(kShown);
    std::printf(
        "with the logs page open, a %d-line stream: longest interface-thread stall %.1f ms "
        "(floor: %.1f ms for the same stream with the page closed); goal < 16 ms; %d frames "
        "drawn; top row \"%s\" (%s)\n",
        kShown, shown.longestStallMs, closed.longestStallMs, shown.frames, qPrintable(shown.topRow),
        shown.topRow == last ? "the last line, as it should be" : "NOT the last line");
    // This check alone marks the benchmark as failed; the speed goals are printed for the reader
    // to judge.
    if (shown.topRow != last)
        state.SkipWithError("the open logs page does not show the last line on top");
}
// One iteration already starts four cores in turn.
BENCHMARK(BM_CoreLogLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The logs page is drawn offscreen by the software renderer, as a machine without a GPU does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both variables must be set before the application object, which picks its platform plugin
    // while it is constructed. A value already in the environment is kept, so the page can be
    // watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    return norvane::bench::runBenchmarks(app, argc, argv);
}
