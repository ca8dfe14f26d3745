/*
 * Checks AtomicFileWriter on real files in a temporary directory: a write goes to a temp file that
 * is renamed onto the target, with a backup swap as the fallback when that rename fails. FaultyOps
 * performs the real operations but makes chosen ones throw, and ManualExecutor holds jobs back so
 * that a test can count them. Most tests start a write, wait for its probe to finish, and then
 * compare the target's bytes, the error's code and text, and any side files left behind.
 */
#include "foundation/files/atomic_file_writer.h"
#include "foundation/files/file_system_error.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <set>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::TaskProbe;
using norvane::test::waitUntil;

namespace {

// The marker text keeps a file that cannot be opened apart from one that is empty. The rename
// cases use it as the expected content when no target should be left.
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// ASSERT_TRUE in a helper returns from the helper alone, so the calling test carries on after a
// failure here. The bytes reach the disk when file is destroyed on return.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Temp names begin with a dot, so Hidden is needed to see them, and Dirs is needed because a
// directory moved aside leaves a directory as its backup. Subdirectories are not searched.
QStringList sideFiles(const QString& dir) {
    QStringList out;
    for (const auto& name :
         QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.contains(QLatin1String(".atomic-tmp-")) ||
            name.contains(QLatin1String(".atomicbak-")))
            out << name;
    return out;
}

// Also used to build the expected text in the rename cases, so the injected and expected errors
// print alike.
const OsError denied{EACCES, QStringLiteral("Permission denied")};

// Real file operations with chosen calls failing as the OS would report them.
class FaultyOps : public PosixFileOps {
public:
    // Numbers count over the life of this object, not per write. Set this and failingStep before a
    // write starts, since the mutex covers neither assignment.
    std::set<int> failingRenames; // 1-based call numbers
    QString failingStep;          // "open", "write", "flush", "close", "mkdir"
    int renames = 0;
    std::mutex mutex;

    void rename(const QString& from, const QString& to) override {
        {
            // The lock covers just the counter and the lookup; the real rename runs after it is
            // released. A failing call is counted too, so with {1, 3} the rename between them is
            // number 2.
            std::lock_guard lock(mutex);
            if (failingRenames.count(++renames))
                throw FileSystemError(QStringLiteral("injected rename failure"), from, denied);
        }
        PosixFileOps::rename(from, to);
    }
    int openForWrite(const QString& path, int mode) override {
        // Throws before the real open, so in this case no temp file ever reaches the disk. The
        // write and flush failures below come when one already exists.
        failAt(QStringLiteral("open"), path);
        return PosixFileOps::openForWrite(path, mode);
    }
    void writeAll(int fd, const QByteArray& bytes, const QString& path) override {
        failAt(QStringLiteral("write"), path);
        PosixFileOps::writeAll(fd, bytes, path);
    }
    void flush(int fd, const QString& path) override {
        failAt(QStringLiteral("flush"), path);
        PosixFileOps::flush(fd, path);
    }
    void close(int fd, const QString& path) override {
        // The real close comes first, so the injected failure does not leak the descriptor.
        PosixFileOps::close(fd, path);
        failAt(QStringLiteral("close"), path);
    }
    void createDirectories(const QString& dir) override {
        failAt(QStringLiteral("mkdir"), dir);
        PosixFileOps::createDirectories(dir);
    }

private:
    // The chosen step fails each time it is reached, unlike renames, which fail by call number.
    void failAt(const QString& step, const QString& path) {
        if (failingStep == step)
            throw FileSystemError(QStringLiteral("injected ") + step + QStringLiteral(" failure"),
                                  path, denied);
    }
};

// Holds file jobs until the test runs them.
class ManualExecutor {
public:
    JobExecutor executor() {
        // The returned function keeps a pointer to this object, so the ManualExecutor must outlive
        // the writer that uses it. Declaring it before the writer ensures that.
        return [this](std::function<void()> job) { m_jobs.push_back(std::move(job)); };
    }
    [[nodiscard]] std::size_t pending() const { return m_jobs.size(); }
    // Runs the oldest job on the calling thread and needs at least one pending. The job leaves the
    // queue before it runs, so pending() does not count it and it may queue further jobs.
    void runNext() {
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        job();
    }

private:
    std::deque<std::function<void()>> m_jobs;
};

// Returns the message and passes the code out through the pointer. Another exception type is not
// caught and so fails the test. The error must not be null, which callers ensure by asserting
// failed() first.
QString atomicError(const std::exception_ptr& error, QString* code) {
    try {
        std::rethrow_exception(error);
    } catch (const AtomicFileWriteException& e) {
        *code = e.code();
        return e.message();
    }
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.path() + u'/' + name; }
};

} // namespace

TEST_F(AtomicFileWriterTest, CreatesMissingDirectoriesAndLeavesNoSideFiles) {
    AtomicFileWriter writer;
    const QString target = path(QStringLiteral("deep/er/file.json"));
    // This write has to create deep/er itself; the next one covers a target that already exists.
    await(writer.write(target, "first"));
    await(writer.write(target, "second"));
    EXPECT_EQ(contents(target), "second");
    EXPECT_TRUE(sideFiles(path(QStringLiteral("deep/er"))).isEmpty());
}

// A directory in the file's place is moved aside by the backup swap and goes once the new
// file stands.
TEST_F(AtomicFileWriterTest, ADirectoryAtTheTargetIsReplacedAndNotLeftAside) {
    AtomicFileWriter writer;
    const QString target = path(QStringLiteral("geo.dat"));
    // A file cannot be renamed over a directory, so the first rename fails here without any
    // injection. The nested file makes the tree non-empty, so removing the backup takes a
    // recursive delete.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    put(target + QStringLiteral("/inside/file"), "old");
    await(writer.write(target, "new"));
    EXPECT_EQ(contents(target), "new");
    EXPECT_TRUE(sideFiles(tmp.path()).isEmpty()) << sideFiles(tmp.path()).join(u' ').toStdString();
}

TEST_F(AtomicFileWriterTest, SideFileNamesCarryTwelveRandomHexDigits) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.geo\\.dat\\.atomic-tmp-[0-9a-f]{12}$"))
                    .match(AtomicFileWriter::tempName(QStringLiteral("geo.dat")))
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^geo\\.dat\\.atomicbak-[0-9a-f]{12}$"))
                    .match(AtomicFileWriter::backupName(QStringLiteral("geo.dat")))
                    .hasMatch());
    // Twelve hex digits give 16^12, about 2.8e14, possible names, so two equal ones in a row would
    // mean that the digits are not random.
    EXPECT_NE(AtomicFileWriter::tempName(QStringLiteral("a")),
              AtomicFileWriter::tempName(QStringLiteral("a")));
}

// Rename calls in order: 1 temp->target, 2 target->backup, 3 temp->target, 4 backup->target.
struct RenameCase {
    const char* name;
    bool targetExists;
    std::set<int> failingRenames;
    const char* code; // empty: the write succeeds
    // {T} the target, {B} the backup, {E} the injected error's text
    const char* message;
    const char* targetAfter;
    bool backupLeft;
};

class RenameFailureTest : public AtomicFileWriterTest,
                          public ::testing::WithParamInterface<RenameCase> {};

// Runs one write under the row's rename failures, then checks the files left on disk before
// looking at the error.
TEST_P(RenameFailureTest, OutcomeMessageAndFilesLeft) {
    const RenameCase& c = GetParam();
    auto ops = std::make_shared<FaultyOps>();
    ops->failingRenames = c.failingRenames;
    AtomicFileWriter writer(ops);
    const QString target = path(QStringLiteral("state.json"));
    if (c.targetExists)
        put(target, "old");

    TaskProbe<void> probe(writer.write(target, "new"));
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));

    const QStringList left = sideFiles(tmp.path());
    EXPECT_EQ(contents(target), QByteArray(c.targetAfter));
    if (c.backupLeft) {
        // ASSERT rather than EXPECT, because left[0] is read next and again when the expected
        // message is built.
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        EXPECT_TRUE(left[0].startsWith(QLatin1String("state.json.atomicbak-")));
        EXPECT_EQ(contents(path(left[0])), "old");
    } else {
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
    if (QByteArray(c.code).isEmpty()) {
        EXPECT_FALSE(probe.failed()) << describeError(probe.error()).toStdString();
        return;
    }
    ASSERT_TRUE(probe.failed());
    QString code;
    const QString message = atomicError(probe.error(), &code);
    EXPECT_EQ(code, QLatin1String(c.code));
    // {E} becomes the full text of an injected error whose path is the placeholder {F}, matching
    // what the masking below leaves in the real message.
    QString expected = QString::fromUtf8(c.message)
                           .replace(QStringLiteral("{T}"), target)
                           .replace(QStringLiteral("{E}"),
                                    FileSystemError(QStringLiteral("injected rename failure"),
                                                    QStringLiteral("{F}"), denied)
                                        .toString());
    // The backup's name has random digits, so it is taken from the file found on disk.
    if (c.backupLeft)
        expected.replace(QStringLiteral("{B}"), path(left[0]));
    // The failing rename's source differs per call; compare with it masked.
    static const QRegularExpression source(QStringLiteral("path = '[^']*'"));
    // Works on a copy, as replace() changes the string in place. The target and backup appear in
    // double quotes in the message, so the pattern leaves them alone and they are still compared
    // exactly.
    EXPECT_EQ(QString(message).replace(source, QStringLiteral("path = '{F}'")), expected);
}

// In SwapCommitFailsRolledBack, rename 1 fails, 2 moves "old" to the backup, 3 fails and 4 moves
// it back, leaving "old" and no side file. RollbackFails also loses 4, so the target is missing
// and the backup holds the only copy of the old bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameFailureTest,
    ::testing::Values(
        RenameCase{"NoTargetRenameFails",
                   false,
                   {1},
                   "ATOMIC_WRITE_RENAME_FAILED",
                   "failed to rename temp file onto \"{T}\": {E}",
                   "<missing>",
                   false},
        RenameCase{"BackupSwapSucceeds", true, {1}, "", "", "new", false},
        RenameCase{"CannotMoveTargetAside",
                   true,
                   {1, 2},
                   "ATOMIC_WRITE_RENAME_FAILED",
                   "primary rename onto \"{T}\" failed ({E}), and the backup-swap fallback could "
                   "not move the existing target aside: {E}",
                   "old",
                   false},
        RenameCase{"SwapCommitFailsRolledBack",
                   true,
                   {1, 3},
                   "ATOMIC_WRITE_RENAME_FAILED",
                   "primary rename onto \"{T}\" failed ({E}), and the backup-swap fallback's own "
                   "commit also failed ({E}); the original content was successfully rolled back "
                   "and \"{T}\" is unchanged.",
                   "old",
                   false},
        RenameCase{"RollbackFails",
                   true,
                   {1, 3, 4},
                   "ATOMIC_WRITE_ROLLBACK_FAILED",
                   "primary rename onto \"{T}\" failed ({E}), the backup-swap fallback's commit "
                   "also failed ({E}), AND rolling the original back from \"{B}\" failed ({E}) -- "
                   "the original bytes are intact at \"{B}\" but were not restored to \"{T}\" "
                   "automatically.",
                   "<missing>",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// These steps all come before the first rename, so the target must still hold its old bytes
// whichever one fails.
TEST_F(AtomicFileWriterTest, StageFailuresRemoveTheTempFileAndKeepTheTarget) {
    for (const char* step : {"open", "write", "flush", "close"}) {
        SCOPED_TRACE(step);
        auto ops = std::make_shared<FaultyOps>();
        ops->failingStep = QString::fromLatin1(step);
        AtomicFileWriter writer(ops);
        const QString target = path(QStringLiteral("state.json"));
        put(target, "old");
        TaskProbe<void> probe(writer.write(target, "new"));
        ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
        ASSERT_TRUE(probe.failed());
        QString code;
        const QString message = atomicError(probe.error(), &code);
        EXPECT_EQ(code, QLatin1String("ATOMIC_WRITE_STAGE_FAILED"));
        // Compares just the start of the message, because the wrapped error goes on to name the
        // temp file, whose digits are random.
        EXPECT_TRUE(message.startsWith(QStringLiteral("failed writing/flushing temp file for \"") +
                                       target + QStringLiteral("\": FileSystemError(")))
            << message.toStdString();
        EXPECT_EQ(contents(target), "old");
        EXPECT_TRUE(sideFiles(tmp.path()).isEmpty());
    }
}

TEST_F(AtomicFileWriterTest, DirectoryCreationFailurePassesOnUnchanged) {
    auto ops = std::make_shared<FaultyOps>();
    ops->failingStep = QStringLiteral("mkdir");
    AtomicFileWriter writer(ops);
    TaskProbe<void> probe(writer.write(path(QStringLiteral("sub/file")), "x"));
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    // A failed mkdir is expected as a FileSystemError, not under the stage failure code that the
    // test above looks for.
    EXPECT_THROW(probe.get(), FileSystemError);
}

// startedTogether is 1 when both spellings name one file, so the second write has to wait, and 2
// when the files differ and neither holds up the other.
struct QueueCase {
    const char* first;
    const char* second;
    std::size_t startedTogether; // jobs handed out before the first write finishes
};

class WriteQueueTest : public AtomicFileWriterTest,
                       public ::testing::WithParamInterface<QueueCase> {};

TEST_P(WriteQueueTest, SpellingsOfOnePathShareAQueue) {
    const QueueCase& c = GetParam();
    ManualExecutor manual;
    AtomicFileWriter writer(std::make_shared<PosixFileOps>(), manual.executor());
    // Without this directory the path d/../a could not be resolved on disk.
    QDir(tmp.path()).mkpath(QStringLiteral("d"));
    TaskProbe<void> one(writer.write(path(QString::fromLatin1(c.first)), "one"));
    TaskProbe<void> two(writer.write(path(QString::fromLatin1(c.second)), "two"));
    // No job has run yet, so this counts what the two write() calls handed out by themselves.
    EXPECT_EQ(manual.pending(), c.startedTogether);

    manual.runNext();
    // For a shared queue the second job appears only after the first write has finished, which may
    // take some turns of the event loop. For "a" and "b" it is already pending.
    ASSERT_TRUE(waitUntil([&] { return one.done() && manual.pending() > 0; }));
    manual.runNext();
    ASSERT_TRUE(waitUntil([&] { return two.done(); }));
    EXPECT_FALSE(one.failed() || two.failed());
    // Where both writes name one file, this also shows that they ran in the order they were made.
    EXPECT_EQ(contents(path(QString::fromLatin1(c.second))), "two");
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteQueueTest,
                         ::testing::Values(QueueCase{"./a", "a", 1}, QueueCase{"d/../a", "a", 1},
                                           QueueCase{"d//a", "d/a", 1}, QueueCase{"a", "b", 2}));

TEST_F(AtomicFileWriterTest, AFailedWriteDoesNotBlockTheNextOne) {
    auto ops = std::make_shared<FaultyOps>();
    // There is no target to move aside, so the first rename failure ends the first write. The
    // second write's rename is call 2 and goes through.
    ops->failingRenames = {1};
    AtomicFileWriter writer(ops);
    const QString target = path(QStringLiteral("fresh"));
    TaskProbe<void> bad(writer.write(target, "one"));
    TaskProbe<void> good(writer.write(target, "two"));
    ASSERT_TRUE(waitUntil([&] { return bad.done() && good.done(); }));
    EXPECT_TRUE(bad.failed());
    EXPECT_FALSE(good.failed());
    EXPECT_EQ(contents(target), "two");
}

TEST_F(AtomicFileWriterTest, ReadFileBytesReadsAllOrFailsWithTheOsError) {
    // 200000 bytes is more than three 64 KiB blocks, so a reader that stopped after one such block
    // would be noticed.
    put(path(QStringLiteral("f")), QByteArray(200000, 'x'));
    EXPECT_EQ(await(readFileBytes(path(QStringLiteral("f")))).size(), 200000);
    try {
        await(readFileBytes(path(QStringLiteral("none"))));
        // FAIL() returns from the test rather than throwing, so the handler below cannot swallow
        // it.
        FAIL();
    } catch (const FileSystemError& e) {
        ASSERT_TRUE(e.osError());
        EXPECT_EQ(e.osError()->number, ENOENT);
    }
}
