#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/single_instance_lock.h"
#include "support/damaged_store.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

    void start(QProcess& app) const { startIn(app, home); }
    static void startIn(QProcess& app, const QTemporaryDir& home) {
        app.setProcessEnvironment(norvane::test::isolatedHome(home));
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(NORVANE_BINARY_DIR "/bin/norvane"), {});
    }

    // Whether the process holds the lock file's lock, read from the kernel's lock table so that
    // looking never takes the lock away from it.
    bool lockHeldBy(qint64 pid) const {
        struct stat st {};
        if (::stat(QFile::encodeName(lockPath()).constData(), &st) != 0)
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
    start(app);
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
        startIn(app, home);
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
