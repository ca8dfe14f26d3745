// The proxies page with 5,000 nodes in 200 groups, every group unfolded in the list layout.
// Frame time: a page of rows scrolled per frame and each frame rendered by the software
// renderer, beside the same scroll of a minimal 1000-row list in the same window. Memory: the
// page held open in a process of its own, beside the minimal window (minimal_window) started
// the same way.
#include "bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 120;

const QByteArray kPage = R"(
import QtQuick
import Norvane.Shell
import Norvane.Screens.Proxy
Item {
    ProxiesPage {
        anchors.fill: parent
        state: ProxiesScreens.proxies
        Component.onCompleted: ProxiesScreens.loadPreview(5000, 200, true)
    }
}
)";

// The object name is the one Shown::find looks for, so scrollFrameMs drives this list and the
// page's list alike. At 24 px a row the content is 24000 px high, which an 800 px viewport crosses
// in 30 frames including the jump back to the top.
const QByteArray kFloor = R"(
import QtQuick
ListView {
    objectName: "proxiesList"
    model: 1000
    delegate: Text { required property int index; text: "row " + index; height: 24 }
}
)";

// Holds one QML source open in a window of its own. Members are destroyed in reverse order, so the
// root item goes before the window it is shown in and the engine that made it; keep the
// declarations in this order.
struct Shown {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    explicit Shown(const QByteArray& source) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The URL only gives the source a base address and a name in error messages; the text
        // comes from memory.
        component.setData(source, QUrl(QStringLiteral("file:///bench/Page.qml")));
        root.reset(component.create());
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        auto* item = qobject_cast<QQuickItem*>(root.get());
        window.resize(900, 800);
        // This sets the visual parent, without which the item would not be drawn. Ownership stays
        // with root.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(900, 800));
        window.show();
        // Lets work queued while loading run, then renders once, so the cost of the first frame
        // stays out of the timings.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        (void)window.grabWindow();
    }

    [[nodiscard]] QQuickItem* list() const { return find(window.contentItem()); }

    // Depth-first search of the visual tree, which returns the first item with the name, or null
    // when there is none.
    static QQuickItem* find(QQuickItem* item) {
        if (item->objectName() == u"proxiesList")
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child))
                return found;
        return nullptr;
    }
};

// The median time of a frame that scrolls one viewport further and renders.
double scrollFrameMs(Shown& shown) {
    QQuickItem* list = shown.list();
    if (!list)
        return -1;
    std::vector<double> frames;
    const double page = list->height();
    for (int i = 0; i < kFrames; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Read again for each frame, because a ListView estimates its content height from the rows
        // it has created so far and may correct it while scrolling.
        const double max = list->property("contentHeight").toDouble() - page;
        double next = list->property("contentY").toDouble() + page;
        if (next > max)
            next = 0;
        list->setProperty("contentY", next);
        // The timed part covers both the handling of queued events and the rendering, which
        // grabWindow completes before it returns.
        QCoreApplication::processEvents();
        (void)shown.window.grabWindow();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    // With 120 frames this is the element at index 60, the upper of the two middle ones.
    return frames[frames.size() / 2];
}

void BM_ProxiesPageScroll(benchmark::State& state) {
    double page = -1, floor = -1;
    for (auto _ : state) {
        Shown proxies(kPage);
        page = scrollFrameMs(proxies);
        Shown minimal(kFloor);
        floor = scrollFrameMs(minimal);
    }
    state.counters["frame_ms"] = page;
    state.counters["minimal_frame_ms"] = floor;
    std::printf("proxies page, 5000 nodes unfolded, a page of rows per frame (software renderer, "
                "median of %d): %.2f ms a frame; floor (1000-row list) %.2f ms; goal < 16 ms\n",
                kFrames, page, floor);
}
BENCHMARK(BM_ProxiesPageScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

using norvane::bench::rssMbOf;

// Starts the program, waits for it to settle (its "ready" line, else 3 s) and reads its RSS.
double settledRssMb(const QString& program, const QStringList& arguments) {
    // A fresh home keeps the user's own settings and cache out of the figure. It is declared
    // before the process, so it is removed after the process object is gone.
    QTemporaryDir home;
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    QElapsedTimer waited;
    waited.start();
    QByteArray out;
    // Ends at the "ready" line, after 20 s, or when the process exits; a program started without
    // arguments is given about 3 s instead.
    while (waited.elapsed() < 20000 && !out.contains("ready") &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        if (arguments.isEmpty() && waited.elapsed() > 3000)
            break; // the minimal window says nothing
    }
    QThread::msleep(500);
    const double rss = rssMbOf(process.processId());
    // The figure has been read by now, so the process needs no orderly shutdown.
    process.kill();
    process.waitForFinished(3000);
    return rss;
}

void BM_ProxiesPageMemory(benchmark::State& state) {
    const QString dir = QCoreApplication::applicationDirPath();
    double page = -1, floor = -1;
    for (auto _ : state) {
        // Starts this same program again with the flag that sends main into its hold branch, so
        // the benchmark's own memory is not counted.
        page =
            settledRssMb(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-page")});
        floor = settledRssMb(dir + QStringLiteral("/minimal_window"), {});
    }
    state.counters["rss_mb"] = page;
    state.counters["minimal_rss_mb"] = floor;
    std::printf("RSS with the proxies page open over 5000 nodes in 200 groups %.1f MB; floor "
                "(minimal window) %.1f MB; ratio %.2f; goal <= 2\n",
                page, floor, page / floor);
}
BENCHMARK(BM_ProxiesPageMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    const bool hold = argc > 1 && QByteArray(argv[1]) == "--hold-page";
    // Both variables are set before the application object exists, since the platform plugin is
    // loaded in its constructor. A platform chosen by the caller is kept, while the renderer is
    // overwritten.
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (hold) {
        Shown shown(kPage);
        std::printf("ready\n");
        // Output to a pipe is buffered in full, so without the flush the waiting parent would not
        // see the line while exec runs.
        std::fflush(stdout);
        return app.exec();
    }
    return norvane::bench::runBenchmarks(app, argc, argv);
}
