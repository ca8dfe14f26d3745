#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/single_instance_lock.h"
#include "support/damaged_store.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace norvane::app;

namespace {

QCoro::Task<QString> give(QString path) {
    co_return path;
}

// The interactive program, offscreen, in a home of its own.
class AppProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dataDir())); }

    QString dataDir() const { return norvane::test::dataDirIn(home); }
    QString lockPath() const { return dataDir() + QStringLiteral("/Norvane.lock"); }

    void start(QProcess& app, bool endedMidStart = false) const {
        startIn(app, home, endedMidStart);
    }
    static void startIn(QProcess& app, const QTemporaryDir& home, bool endedMidStart = false) {
        auto env = norvane::test::isolatedHome(home);
        // A process ended half way through its start drops the start-up work in flight with its
        // event queue (the teardown never resumes it): the leak checker would count its frames.
        if (endedMidStart)
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":detect_leaks=0"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        // SIGTERM stays pending until the program can take it, so that one sent while the
        // dynamic loader still runs reaches the program instead of ending the process first.
        app.setChildProcessModifier([] {
            sigset_t signals;
            sigemptyset(&signals);
            sigaddset(&signals, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &signals, nullptr);
        });
        app.start(QStringLiteral(NORVANE_BINARY_DIR "/bin/norvane"), {});
    }

    // Whether the process holds the lock file's lock, read from the kernel's lock table so that
    // looking never takes the lock away from it.
    bool lockHeldBy(qint64 pid) const { return lockHeldIn(lockPath(), pid); }

    static bool lockHeldIn(const QString& lockPath, qint64 pid) {
        struct stat st {};
        if (::stat(QFile::encodeName(lockPath).constData(), &st) != 0)
            return false;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        const QString inode = u':' + QString::number(st.st_ino);
        for (const QByteArray& line : locks.readAll().split('\n')) {
            const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
            if (fields.size() > 5 && fields[1] == u"FLOCK" && fields[4] == QString::number(pid) &&
                fields[5].endsWith(inode))
                return true;
        }
        return false;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(AppProcessTest, ATerminationSignalRunsTheShutdownStepsAndEndsTheProcessCleanly) {
    QProcess app;
    start(app, true);
    ASSERT_TRUE(app.waitForStarted());
    // The lock is held once the bootstrap has reached the local state.
    ASSERT_TRUE(norvane::test::waitUntil([&] { return lockHeldBy(app.processId()); }, 20000));

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    // Every step passed: none was logged as failed or timed out.
    EXPECT_FALSE(app.readAll().contains("AppCloseCoordinator: step"));
}

TEST_F(AppProcessTest, ASecondInstanceEndsWithStatusZeroWhileTheFirstHoldsTheLock) {
    SingleInstanceLock first([path = lockPath()] { return give(path); });
    ASSERT_EQ(norvane::test::await(first.acquire()), SingleInstanceLockResult::acquired);

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(first.isHeld());
}

// A damaged store is kept aside with its cause logged; the app still starts, and the next start
// finds a sound store.
TEST_F(AppProcessTest, ADamagedStoreIsKeptAsideAndTheAppStartsCleanThenAndNextTime) {
    // Runs the app until its start-up work is done, ends it, and gives its output.
    auto runOnce = [](const QTemporaryDir& home) {
        QProcess app;
        // Ended while the panel's initialisation still races the loopback configuration's
        // domains, so that work is in flight at exit too.
        startIn(app, home, true);
        QByteArray output;
        EXPECT_TRUE(app.waitForStarted());
        EXPECT_TRUE(norvane::test::waitUntil(
            [&] {
                output += app.readAll();
                return output.contains("initAppLinksListen");
            },
            30000))
            << output.toStdString();
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        EXPECT_TRUE(app.waitForFinished(20000));
        output += app.readAll();
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(output.contains("init() failed")) << output.toStdString();
        return output;
    };
    for (const auto& row : norvane::test::storeDamages) {
        SCOPED_TRACE(row.name);
        QTemporaryDir rowHome;
        const QString data = norvane::test::dataDirIn(rowHome);
        ASSERT_TRUE(QDir().mkpath(data));
        const QString store = data + QStringLiteral("/norvane_preferences.json");
        row.apply(store);

        const QByteArray first = runOnce(rowHome);
        EXPECT_TRUE(first.contains(QFile::encodeName(store) + " is damaged ("))
            << first.toStdString();
        EXPECT_TRUE(first.contains(row.cause)) << first.toStdString();
        const QStringList aside =
            QDir(data).entryList({QStringLiteral("norvane_preferences.json.corrupt-*")},
                                 QDir::AllEntries | QDir::System | QDir::Hidden);
        EXPECT_EQ(aside.size(), 1) << aside.join(u' ').toStdString();

        const QByteArray second = runOnce(rowHome);
        EXPECT_FALSE(second.contains("is damaged")) << second.toStdString();
        EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.corrupt-*")},
                                       QDir::AllEntries | QDir::System | QDir::Hidden),
                  aside);
    }
}

TEST_F(AppProcessTest, ATerminationSignalAtAnyMomentOfTheStartEndsWithStatusZero) {
    // 0 .. 500 ms after the start, and at once after the lock is taken (-1), when the
    // bootstrap is half way through the local state.
    QList<int> delays;
    for (int ms = 0; ms <= 500; ms += 25)
        delays << ms;
    while (delays.size() < 30)
        delays << -1;

    struct Run {
        int delay = 0;
        std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QElapsedTimer started;
    };
    constexpr int parallel = 5;
    for (int first = 0; first < delays.size(); first += parallel) {
        std::vector<Run> runs;
        for (int i = first; i < std::min<int>(first + parallel, delays.size()); ++i) {
            Run run;
            run.delay = delays[i];
            ASSERT_TRUE(QDir().mkpath(norvane::test::dataDirIn(*run.home)));
            runs.push_back(std::move(run));
        }
        for (Run& run : runs) {
            startIn(*run.process, *run.home, true);
            ASSERT_TRUE(run.process->waitForStarted());
            run.started.start();
        }
        for (Run& run : runs) {
            const qint64 pid = run.process->processId();
            if (run.delay < 0) {
                const QString lock = norvane::test::dataDirIn(*run.home) + "/Norvane.lock";
                ASSERT_TRUE(norvane::test::waitUntil([&] { return lockHeldIn(lock, pid); }, 30000));
            } else {
                // Measured from this process's own start; the batch's delays ascend.
                QTest::qWait(std::max<int>(0, run.delay - int(run.started.elapsed())));
            }
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
        for (Run& run : runs) {
            SCOPED_TRACE(run.delay < 0 ? std::string("after the lock")
                                       : std::to_string(run.delay) + " ms");
            ASSERT_TRUE(run.process->state() == QProcess::NotRunning ||
                        run.process->waitForFinished(60000));
            EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit)
                << run.process->readAll().toStdString();
            EXPECT_EQ(run.process->exitCode(), 0);
        }
    }
}
