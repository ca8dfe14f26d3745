// The app's first view against a minimal Qt Quick window with a 1000-row list (minimal_window,
// beside this program), both started as processes with the same Qt, platform plugin and
// renderer. Each frame the scene graph renders is logged with the time since the process was
// launched; the settled view is the last frame before the process goes quiet, and the resident
// memory is read once it is idle.
#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kQuietMs = 2000; // no frame for this long: the view has settled
constexpr int kRuns = 3;

struct Figures {
    double firstFrameMs = -1;
    double settledMs = -1;
    double rssMb = -1;
};

using norvane::bench::rssMbOf;

Figures measure(const QString& program, const QString& coreScenario = {}) {
    QTemporaryDir home;
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORVANE_CORE_SCENARIO"), coreScenario);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Stamped on the monotonic clock the launch is read from ("process" would count from the
    // first message, not from the start).
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time boot} %{message}"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("qt.scenegraph.time.renderer=true"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer launch;
    launch.start();
    const qint64 launchedMs = launch.msecsSinceReference();
    process.start(program, QStringList());
    Figures figures;
    if (!process.waitForStarted())
        return figures;
    static const QRegularExpression frame(QStringLiteral(R"(^\s*([0-9.]+) time in renderer)"));
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    QElapsedTimer total;
    total.start();
    QByteArray pending;
    while (sinceFrame.elapsed() < kQuietMs && total.elapsed() < 30000 &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        process.readAllStandardOutput();
        pending += process.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const auto match = frame.match(line);
            if (!match.hasMatch())
                continue;
            const double ms = match.captured(1).toDouble() * 1000 - double(launchedMs);
            if (figures.firstFrameMs < 0)
                figures.firstFrameMs = ms;
            figures.settledMs = ms;
            sinceFrame.restart();
        }
    }
    figures.rssMb = rssMbOf(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The app's own first view is measured with the stand-in core's connection held back: the
// connection adds the controller's two 300 ms pauses and then the core's groups, which is the
// view filling, not the first view settling. That later frame is printed beside it.
const QString kCoreHeldBack = QStringLiteral("connect-delay=10000");

void BM_FirstView(benchmark::State& state) {
    const QString minimalWindow =
        QCoreApplication::applicationDirPath() + QStringLiteral("/minimal_window");
    const QString app = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/norvane");
    std::vector<double> appFirst, appSettled, appRss, connected, minFirst, minSettled, minRss;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) { // interleaved, so all see the same machine
            const Figures minimal = measure(minimalWindow);
            const Figures root = measure(app, kCoreHeldBack);
            const Figures withCore = measure(app);
            minFirst.push_back(minimal.firstFrameMs);
            minSettled.push_back(minimal.settledMs);
            minRss.push_back(minimal.rssMb);
            appFirst.push_back(root.firstFrameMs);
            appSettled.push_back(root.settledMs);
            appRss.push_back(root.rssMb);
            connected.push_back(withCore.settledMs);
        }
    }
    const double settled = median(appSettled), floorSettled = median(minSettled);
    const double rss = median(appRss), floorRss = median(minRss);
    state.counters["settled_ms"] = settled;
    state.counters["minimal_settled_ms"] = floorSettled;
    state.counters["rss_mb"] = rss;
    state.counters["minimal_rss_mb"] = floorRss;
    std::printf("first view of the root view (median of %d, from launch): first frame %.0f ms, "
                "settled %.0f ms; floor (minimal window, 1000-row list) first frame %.0f ms, "
                "settled %.0f ms; ratio %.2f; goal <= 3\n",
                kRuns, median(appFirst), settled, median(minFirst), floorSettled,
                settled / floorSettled);
    std::printf("  (with the stand-in core connecting at once, the last frame: %.0f ms)\n",
                median(connected));
    std::printf("idle RSS %.1f MB; floor (minimal window) %.1f MB; ratio %.2f; goal <= 2\n", rss,
                floorRss, rss / floorRss);
}
BENCHMARK(BM_FirstView)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return norvane::bench::runBenchmarks(app, argc, argv);
}
