/*
 * Launches real shell processes through CoreProcess while the grace period runs on a FakeClock.
 * The script's signal handling and its exit happen in real time, so those steps are polled with
 * waitUntil, and only the grace period is moved by hand.
 */
#include "core/core_process.h"
#include "foundation/async/clock.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::core;
using namespace norvane::test;
using namespace std::chrono_literals;
using norvane::foundation::FakeClock;

namespace {

// A process that ignores the polite request to end; the launcher's one argument is its script.
std::shared_ptr<CoreProcess> launchStubborn(const QTemporaryDir& dir, FakeClock& clock) {
    const QString script = dir.filePath(QStringLiteral("stubborn.sh"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    // The ready file is created after the trap is set. Stopping before it exists could end the
    // shell at the polite request, and the grace period would go untested.
    file.write("trap '' TERM\ntouch \"$0.ready\"\nwhile :; do sleep 0.05; done\n");
    file.close();
    CoreProcess::Options options;
    options.program = QStringLiteral("/bin/sh");
    options.clock = &clock;
    return await(CoreProcess::launch(options, script));
}

TEST(CoreProcess, stoppingWaitsForTheGracePeriodThenKills) {
    QTemporaryDir dir;
    FakeClock clock;
    auto process = launchStubborn(dir, clock);
    ASSERT_TRUE(process->isRunning());
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(dir.filePath(QStringLiteral("stubborn.sh.ready"))); }));
    TaskProbe<void> stop(process->stop());
    QCoreApplication::processEvents();
    EXPECT_FALSE(stop.done()); // still inside the grace period
    clock.advance(3s);
    // The clock has passed the limit, but the killed process still needs real time to be gone.
    EXPECT_TRUE(waitUntil([&] { return stop.done(); }));
}

TEST(CoreProcess, aMissingProgramFailsTheLaunch) {
    CoreProcess::Options options;
    options.program = QStringLiteral("/nonexistent/NorvaneCore");
    EXPECT_THROW(await(CoreProcess::launch(options, QStringLiteral("/tmp/x.sock"))),
                 std::exception);
}

} // namespace
