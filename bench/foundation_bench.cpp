/*
 * Times three small operations: formatting a byte count, turning a list of doubles into text, and
 * submitting a task that ends at once. DoNotOptimize keeps the compiler from dropping the unused
 * results.
 */
#include "foundation/async/keyed_task_runner.h"
#include "foundation/util/format.h"
#include "foundation/util/text_form.h"

#include <benchmark/benchmark.h>

using namespace norvane::foundation;

static void BM_TrafficShow(benchmark::State& state) {
    double bytes = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(trafficShow(bytes));
        // Runs 1, 4.7, 10.99 and so on, so the formatter meets many magnitudes before the value
        // passes 1e18 and starts over.
        bytes = bytes * 1.7 + 3;
        if (bytes > 1e18)
            bytes = 1;
    }
}
BENCHMARK(BM_TrafficShow);

static void BM_TextFormList(benchmark::State& state) {
    QList<double> values;
    for (int i = 0; i < 100; ++i)
        values << i * 1.5;
    for (auto _ : state)
        benchmark::DoNotOptimize(toText(values));
}
BENCHMARK(BM_TextFormList);

// Submitting through the keyed runner when nothing is queued: the cost every proxy toggle pays.
static void BM_KeyedRunnerImmediateStep(benchmark::State& state) {
    KeyedTaskRunner runner;
    for (auto _ : state) {
        auto task =
            runner.run(QStringLiteral("bench"), [](TaskTicket) -> QCoro::Task<> { co_return; });
        benchmark::DoNotOptimize(task);
    }
}
BENCHMARK(BM_KeyedRunnerImmediateStep);

BENCHMARK_MAIN();
