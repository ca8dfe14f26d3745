/*
 * Tests the single-instance lock on real files in a temporary directory: who gets it, what release
 * leaves behind and which result each failure gives. Contention is tested between two processes:
 * the program starts itself again, filtered to one disabled test, which takes the lock at a path
 * passed in the environment and prints its result for the parent to read. Other failures are
 * provoked through acquire(), and a table then feeds classify() with error numbers and texts
 * directly.
 */
#include "app/bootstrap/single_instance_lock.h"
#include "foundation/files/file_system_error.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace norvane::app;
using norvane::foundation::AppError;
using norvane::foundation::FileSystemError;
using norvane::foundation::OsError;
using norvane::test::await;

namespace {

using R = SingleInstanceLockResult;

// The path is taken by value because a coroutine keeps its parameters in its own frame, so it
// stays valid after the caller's copy has gone.
QCoro::Task<QString> give(QString path) {
    co_return path;
}

// The returned lambda is not a coroutine itself. Captures live in the lambda object, not in a
// coroutine's frame, so a coroutine lambda could outlast its own path; give() receives a copy
// instead.
SingleInstanceLock::PathProvider at(const QString& path) {
    return [path] { return give(path); };
}

// Written by the parent and read by the child test, so both sides must use this one name.
const char* childPathVariable = "NORVANE_LOCK_CHILD_PATH";

// Runs this test program again as a second instance that tries the lock and reports the result
// on standard output; it exits without releasing, as a crashed instance would.
QString acquireInAnotherProcess(const QString& lockPath) {
    QProcess child;
    // Starts from the parent's environment so that the child still finds its libraries and keeps
    // the same Qt settings.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(childPathVariable), lockPath);
    child.setProcessEnvironment(env);
    // A plain run skips a DISABLED_ test, so the child needs the flag as well as the filter. The
    // filter repeats the suite and test name below and has to change with them.
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=SingleInstanceLockChild.DISABLED_AcquireAndReport")});
    // The text returned on a timeout equals no result name, so the caller's comparison fails and
    // shows it.
    if (!child.waitForFinished(60000))
        return QStringLiteral("child did not finish");
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // gtest prints lines of its own around the result, hence the marker. It is 13 characters long,
    // so "lock-result: SingleInstanceLockResult.acquired" yields
    // "SingleInstanceLockResult.acquired". Without the marker the whole output is returned, to be
    // seen in the failed comparison.
    const qsizetype at = out.indexOf(QLatin1String("lock-result: "));
    return at < 0 ? out : out.mid(at + 13).section(u'\n', 0, 0);
}

// Real system calls, with an open that fails as a denied one would for a non-root user.
class DeniedOpen : public LockFileOps {
public:
    // Throwing here keeps the test independent of who runs it: root passes permission bits, so a
    // read-only file would still open.
    int openForWrite(const QString& path) override {
        throw FileSystemError::fromErrno(QStringLiteral("Cannot open file"), path, EACCES);
    }
};

class SingleInstanceLockTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts with an empty directory and
    // no lock file.
    QTemporaryDir tmp;
    QString lockPath() const { return tmp.path() + QStringLiteral("/Norvane.lock"); }
};

} // namespace

TEST(SingleInstanceLockChild, DISABLED_AcquireAndReport) {
    const QString path = qEnvironmentVariable(childPathVariable);
    // Stops the test when disabled tests are run by hand, without a parent that has set the path.
    ASSERT_FALSE(path.isEmpty());
    SingleInstanceLock lock(at(path));
    const R result = await(lock.acquire());
    std::printf("lock-result: %s\n", qPrintable(toString(result)));
    // Output to a pipe is buffered and _Exit() does not flush it, so the result line would be lost
    // without this. _Exit() also skips destructors, so the lock object gets no chance to release;
    // the system drops the lock when the process ends.
    std::fflush(stdout);
    std::_Exit(0);
}

TEST_F(SingleInstanceLockTest, ASecondProcessFindsItAlreadyRunning) {
    SingleInstanceLock lock(at(lockPath()));
    ASSERT_EQ(await(lock.acquire()), R::acquired);
    EXPECT_EQ(acquireInAnotherProcess(lockPath()),
              QLatin1String("SingleInstanceLockResult.alreadyRunning"));
    // The next child shows that this gives up the system's lock and not merely the object's own
    // flag.
    await(lock.release());
    EXPECT_EQ(acquireInAnotherProcess(lockPath()),
              QLatin1String("SingleInstanceLockResult.acquired"));
    // That instance ended without releasing: the lock file it left is reused.
    EXPECT_EQ(await(lock.acquire()), R::acquired);
    EXPECT_TRUE(QFile::exists(lockPath()));
}

TEST_F(SingleInstanceLockTest, AcquireTwiceAndReleaseTwiceAreHarmless) {
    SingleInstanceLock lock(at(lockPath()));
    await(lock.release()); // never acquired
    EXPECT_EQ(await(lock.acquire()), R::acquired);
    // A lock this object already holds counts as acquired, not as another running instance.
    EXPECT_EQ(await(lock.acquire()), R::acquired);
    EXPECT_TRUE(lock.isHeld());
    await(lock.release());
    await(lock.release());
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(QFile::exists(lockPath())); // not deleted on release
}

TEST_F(SingleInstanceLockTest, ADirectoryAtTheLockPathIsCorruptAndLeftAlone) {
    // Puts a directory where the lock file belongs. It is reported as corrupt, not as a general
    // I/O error, and nothing is deleted to make room.
    ASSERT_TRUE(QDir().mkpath(lockPath()));
    SingleInstanceLock lock(at(lockPath()));
    EXPECT_EQ(await(lock.acquire()), R::corrupt);
    EXPECT_TRUE(QDir(lockPath()).exists());
    EXPECT_FALSE(lock.isHeld());
}

TEST_F(SingleInstanceLockTest, ALockFileThatCannotBeOpenedIsPermissionDenied) {
    SingleInstanceLock lock(at(lockPath()), std::make_shared<DeniedOpen>());
    const R result = await(lock.acquire());
    EXPECT_EQ(result, R::permissionDenied);
    EXPECT_EQ(
        SingleInstanceLockException::forResult(result).toString(),
        QLatin1String("SingleInstanceLockException(SingleInstanceLockResult.permissionDenied): "
                      "Single instance lock acquisition failed with result: "
                      "SingleInstanceLockResult.permissionDenied"));
    // The cause the start-up screen shows is the system's own.
    EXPECT_TRUE(lock.lastFailure().contains(QLatin1String("Permission denied")))
        << lock.lastFailure().toStdString();
    // The exit callback does nothing, so the test goes on in any case. For this result
    // acquireOrExit() has to throw, and the exception must carry the same cause that the lock
    // reports; a normal return is recorded as a failure.
    try {
        norvane::test::await(acquireOrExit(lock, [](int) {}));
        ADD_FAILURE() << "acquired";
    } catch (const SingleInstanceLockException& failure) {
        EXPECT_EQ(failure.cause(), lock.lastFailure());
    }
}

TEST_F(SingleInstanceLockTest, AMissingDirectoryIsAnIoError) {
    // The parent directory "missing" does not exist, and acquire() reports that instead of
    // creating it.
    SingleInstanceLock lock(at(tmp.path() + QStringLiteral("/missing/Norvane.lock")));
    EXPECT_EQ(await(lock.acquire()), R::ioError);
}

struct ClassifyCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::exception_ptr error;
    R expected;
};

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTest, ByErrorNumberThenByText) {
    EXPECT_EQ(SingleInstanceLock::classify(GetParam().error), GetParam().expected);
}

namespace {
// The default message matches none of the text rules, as the EIO row shows by ending as ioError,
// so the number alone decides these cases.
std::exception_ptr fsError(int number, const char* message = "Cannot take the file lock") {
    return std::make_exception_ptr(FileSystemError(QString::fromLatin1(message),
                                                   QStringLiteral("/x/Norvane.lock"),
                                                   OsError{number, QStringLiteral("some text")}));
}
// Carries no OsError, so classify() has only the message to go by.
std::exception_ptr fsText(const char* message) {
    return std::make_exception_ptr(
        FileSystemError(QString::fromLatin1(message), QStringLiteral("/x")));
}
// An exception that is no file-system error, for the text rules that apply to any error.
std::exception_ptr other(const char* text) {
    return std::make_exception_ptr(std::runtime_error(text));
}
} // namespace

// Rows with a number come first, then file-system texts, then other exceptions. EAGAIN and
// EWOULDBLOCK are one number on Linux and macOS, but POSIX lets them differ, so both are listed.
// An error that no rule matches, such as the AppError "boom", ends as ioError.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTest,
    ::testing::Values(
        ClassifyCase{"Eacces", fsError(EACCES), R::permissionDenied},
        ClassifyCase{"Eagain", fsError(EAGAIN), R::alreadyRunning},
        ClassifyCase{"Ewouldblock", fsError(EWOULDBLOCK), R::alreadyRunning},
        ClassifyCase{"Eisdir", fsError(EISDIR), R::corrupt},
        // Numbers another system uses for its sharing errors mean something else here.
        ClassifyCase{"EioIsNotPermission", fsError(EIO), R::ioError},
        ClassifyCase{"EpipeIsNotAnotherInstance", fsError(EPIPE), R::ioError},
        ClassifyCase{"TextAccessDenied", fsText("Access is denied"), R::permissionDenied},
        ClassifyCase{"TextLocked", fsText("File is locked by another process"), R::alreadyRunning},
        ClassifyCase{"TextOverlapping", fsText("overlapping lock"), R::alreadyRunning},
        ClassifyCase{"TextCorrupt", fsText("lock file corrupt"), R::corrupt},
        ClassifyCase{"OtherPermission", other("Permission denied by policy"), R::permissionDenied},
        ClassifyCase{"OtherSharing", other("sharing violation"), R::alreadyRunning},
        // "locked" alone counts only for file-system errors.
        ClassifyCase{"OtherLockedIsIo", other("locked"), R::ioError},
        ClassifyCase{"OtherDirectory", other("Is a directory"), R::corrupt},
        ClassifyCase{"AppError",
                     std::make_exception_ptr(AppError(QStringLiteral("X"), QStringLiteral("boom"))),
                     R::ioError}),
    [](const auto& info) { return std::string(info.param.name); });
