#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <optional>

#include <qcoro/qcorotask.h>

// What the benchmark programs share: driving a task to its end on this thread's event loop, and
// a main that runs the registered benchmarks inside an application object.
namespace norvane::bench {

template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<T> out;
    auto driver = [&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); };
    auto running = driver();
    while (!out)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return std::move(*out);
}

inline void runToEnd(QCoro::Task<> task) {
    auto done = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    (void)runToEnd(done(std::move(task)));
}

// The resident memory of a running process, from /proc; -1 when it cannot be read.
inline double rssMbOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The tasks the benchmarks start resume through the event loop of `app`.
inline int runBenchmarks(QCoreApplication& app, int argc, char** argv) {
    (void)app;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace norvane::bench
