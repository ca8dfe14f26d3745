/*
 * Runs real programs through ProcessCommandRunner and checks what it reports, then checks how
 * FakeCommandRunner answers in its place. The fixture writes small shell scripts into a temporary
 * folder, starts them through its runner and reads back the exit code, the two output streams or
 * the exception raised by the awaited task. The time-out case puts a FakeClock in charge of the
 * deadline while the child process itself runs in real time. The fake's cases start no process:
 * they check which prepared answer a call gets and how held calls are let go.
 */
#include "foundation/process/command_runner.h"
#include "support/fake_command_runner.h"
#include "support/print_qt.h"
#include "support/shell_script.h"
#include "support/task_driver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::FakeCommandRunner;
using norvane::test::TaskProbe;

namespace {

// Small scripts stand in for real tools; the runner must start them directly.
class CommandRunnerTest : public ::testing::Test {
protected:
    QString script(const QString& name, const QByteArray& body) {
        const QString path = norvane::test::writeShellScript(dir.filePath(name), body);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }
    // Awaits the task here and turns what it throws into a value, so a loop over cases can compare
    // error codes; a task that succeeds gives a null pointer.
    std::exception_ptr failureOf(QCoro::Task<CommandResult>&& task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return {};
    }

    // Declared before the runner and so destroyed after it: the scripts' folder goes only once the
    // runner is gone.
    QTemporaryDir dir;
    ProcessCommandRunner runner;
};

TEST_F(CommandRunnerTest, ArgumentsArriveUnchangedAndOutputsAreSeparate) {
    // Brackets around each argument make an empty or split one visible in the output.
    const QString echo = script("echo-args", "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n"
                                             "printf 'warn\\n' >&2\nexit 3\n");
    // Spaces, an empty string, quotes, shell syntax and non-ASCII text: a shell between the runner
    // and the program would split or expand some of these.
    const QStringList arguments{"USB 10/100/1000 LAN", "",     "$(touch pwned); echo *", "a\"b'c",
                                "Wi-Fi;reboot",        "ü日本"};
    const CommandResult result = await(runner.run(echo, arguments));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "<USB 10/100/1000 LAN>\n<>\n<$(touch pwned); echo *>\n"
                                     "<a\"b'c>\n<Wi-Fi;reboot>\n<ü日本>\n");
    EXPECT_EQ(result.standardError, "warn\n");
    EXPECT_TRUE(result.failed());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST_F(CommandRunnerTest, FailureReadingFollowsExitCodeAndErrorText) {
    struct Case {
        QByteArray body;
        bool failed;
    };
    // Error text counts even with exit code 0, but blank text does not: two spaces and a newline
    // pass, "bad" fails. Exit code 1 fails without any text.
    const std::vector<Case> cases{
        {"printf 'ok\\n'\n", false},
        {"printf '  \\n' >&2\n", false},
        {"printf 'bad\\n' >&2\n", true},
        {"exit 1\n", true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CommandResult result =
            await(runner.run(script(QStringLiteral("case%1").arg(i), cases[i].body), {}));
        EXPECT_EQ(result.failed(), cases[i].failed) << cases[i].body.constData();
    }
    // The script ends itself by a signal, so it has no exit code of its own; the result carries -1
    // and nothing is thrown.
    const CommandResult killed = await(runner.run(script("killed", "kill -9 $$\n"), {}));
    EXPECT_EQ(killed.exitCode, -1);
}

TEST_F(CommandRunnerTest, ProgramsThatCannotRunRaiseCommandErrors) {
    struct Case {
        QString program;
        QString code;
    };
    // Created without execute permission: the file exists but cannot be started, and must give the
    // same code as a missing one.
    QFile plain(dir.filePath("not-executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::vector<Case> cases{
        {"sh", command_errors::notAbsolute},
        {"bin/sh", command_errors::notAbsolute},
        {dir.filePath("missing"), command_errors::startFailed},
        {dir.filePath("not-executable"), command_errors::startFailed},
    };
    for (const auto& c : cases) {
        const auto error = failureOf(runner.run(c.program, {"-c", "true"}));
        EXPECT_EQ(errorCode(error), c.code) << c.program.toStdString();
    }
}

TEST_F(CommandRunnerTest, TimeOutKillsTheProgram) {
    // Installed before the run starts, so the 2 s time-out is counted on this clock and passes
    // only through advance().
    FakeClock clock;
    Clock::Override use{clock};
    const QString pidFile = dir.filePath("pid");
    // exec puts sleep in the shell's place under the same process id, so the id in the file is
    // that of the program that must die.
    const QString slow = script("slow", "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30\n");
    TaskProbe<CommandResult> probe(runner.run(slow, {}, 2s));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return QFile(pidFile).size() > 0; }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pid = file.readAll().trimmed();
    // 1999 ms is one short of the limit, and the next millisecond reaches it: the run must fail at
    // exactly 2000 ms.
    clock.advance(1999ms);
    EXPECT_FALSE(probe.done());
    clock.advance(1ms);
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(errorCode(probe.error()), command_errors::timedOut);
    EXPECT_THROW(std::rethrow_exception(probe.error()), TimeoutError);
    // A killed process keeps its /proc entry until its parent has reaped it, so this waits for
    // both.
    EXPECT_TRUE(norvane::test::waitUntil([&] { return !QFile::exists("/proc/" + pid); }, 3000))
        << "the timed-out program still runs";
    // A quick run is not cut off by its time-out and leaves no timer behind.
    EXPECT_EQ(await(runner.run(script("quick", "printf hi\n"), {}, 2s)).standardOutput, "hi");
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(FakeCommandRunnerTest, NewestMatchingAnswerWinsAndCountedOnesRunOut) {
    FakeCommandRunner fake;
    // The newest answer is tried first: "once" hides "old" for a single call and is then used up.
    // An empty program name matches any program.
    fake.answerOutput("/bin/tool", {"-list"}, "old")
        .answerOutput("/bin/tool", {"-list"}, "once", 1)
        .fail("", {"-boom"}, std::make_exception_ptr(CommandError("X", "boom")));
    // The prepared {"-list"} also fits a call with further arguments.
    EXPECT_EQ(await(fake.run("/bin/tool", {"-list", "all"})).standardOutput, "once");
    EXPECT_EQ(await(fake.run("/bin/tool", {"-list"})).standardOutput, "old");
    // A call that no answer fits gives empty output instead of an error.
    EXPECT_EQ(await(fake.run("/bin/other", {"-list"})).standardOutput, "");
    EXPECT_THROW(await(fake.run("/bin/other", {"-boom"})), CommandError);
    EXPECT_EQ(fake.argumentLists("/bin/tool"),
              (std::vector<QStringList>{{"-list", "all"}, {"-list"}}));
    EXPECT_EQ(fake.calls().size(), 4u);
}

TEST(FakeCommandRunnerTest, HeldCallsFinishOnRelease) {
    FakeCommandRunner fake;
    fake.setHolding(true);
    TaskProbe<CommandResult> first(fake.run("/bin/a", {}));
    TaskProbe<CommandResult> second(fake.run("/bin/b", {}));
    EXPECT_EQ(fake.unfinished(), 2);
    EXPECT_FALSE(first.done());
    EXPECT_EQ(fake.release(), 2);
    // Both tasks are done as soon as release() returns, with no turn of the event loop in between.
    EXPECT_TRUE(first.done() && second.done());
    EXPECT_EQ(fake.unfinished(), 0);
}

} // namespace
