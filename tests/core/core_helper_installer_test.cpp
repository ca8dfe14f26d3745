#include "core/core_helper_installer.h"
#include "support/fake_command_runner.h"
#include "support/task_driver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::CommandResult;
using norvane::test::FakeCommandRunner;
using norvane::test::await;

namespace {

class CoreHelperInstallerTest : public ::testing::Test {
protected:
    CoreHelperInstallerTest() {
        // A path a shell would split and expand if it ever saw it unquoted.
        const QString dir = m_dir.filePath(QStringLiteral("My Apps; $(touch pwned) 'x'"));
        QDir().mkpath(dir);
        core = dir + QStringLiteral("/NorvaneCore");
        QFile file(core);
        file.open(QIODevice::WriteOnly);
    }
    CoreHelperInstaller installer(bool supported = true) {
        return CoreHelperInstaller(runner, {core, supported});
    }
    void statAnswers(const QString& output, int exitCode = 0) {
        runner.answer(CoreHelperInstaller::statProgram, {}, CommandResult{exitCode, output, {}});
    }

    QTemporaryDir m_dir;
    QString core;
    FakeCommandRunner runner;
};

struct StatCase {
    const char* name;
    const char* output;
    int exitCode;
    bool authorized;
};

class StatReadings : public CoreHelperInstallerTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(StatReadings, decideWhetherTheCoreIsAuthorized) {
    const auto& c = GetParam();
    statAnswers(QString::fromLatin1(c.output), c.exitCode);
    auto subject = installer();
    EXPECT_EQ(await(subject.isAuthorized()), c.authorized);
    ASSERT_EQ(runner.calls().size(), 1u);
    EXPECT_EQ(runner.calls()[0].arguments,
              (QStringList{QStringLiteral("-f"), QStringLiteral("%Su:%Sg %Sp"), core}));
}

INSTANTIATE_TEST_SUITE_P(
    Stat, StatReadings,
    ::testing::Values(StatCase{"rootAdminSetuid", "root:admin -rwsr-sr-x\n", 0, true},
                      StatCase{"rootAdminWithoutSetuid", "root:admin -rwxr-xr-x\n", 0, false},
                      StatCase{"userOwned", "me:staff -rwsr-xr-x\n", 0, false},
                      StatCase{"statFailed", "", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreHelperInstallerTest, anAuthorizedCoreNeedsNoPrompt) {
    statAnswers(QStringLiteral("root:admin -rwsr-sr-x"));
    auto subject = installer();
    EXPECT_EQ(await(subject.authorize()), AuthorizeCode::none);
    EXPECT_TRUE(runner.argumentLists(CoreHelperInstaller::osascriptProgram).empty());
}

TEST_F(CoreHelperInstallerTest, thePromptGetsThePathAsDataNeverInsideTheShellCommand) {
    statAnswers(QStringLiteral("me:staff -rwxr-xr-x"));
    runner.answer(CoreHelperInstaller::osascriptProgram, {}, CommandResult{0, {}, {}});
    auto subject = installer();
    EXPECT_EQ(await(subject.authorize()), AuthorizeCode::success);
    const auto scripts = runner.argumentLists(CoreHelperInstaller::osascriptProgram);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].back(), core); // the run handler's only argument
    for (qsizetype i = 0; i + 1 < scripts[0].size(); ++i)
        EXPECT_FALSE(scripts[0][i].contains(QStringLiteral("My Apps")));
    EXPECT_TRUE(scripts[0].join(u' ').contains(QStringLiteral("quoted form of")));
}

TEST_F(CoreHelperInstallerTest, aCancelledPromptIsAnError) {
    statAnswers(QStringLiteral("me:staff -rwxr-xr-x"));
    runner.answer(CoreHelperInstaller::osascriptProgram, {}, CommandResult{1, {}, QStringLiteral("User canceled.")});
    auto subject = installer();
    EXPECT_EQ(await(subject.authorize()), AuthorizeCode::error);
}

TEST_F(CoreHelperInstallerTest, aLinkInPlaceOfTheCoreIsNeverElevated) {
    const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
    QFile(target).open(QIODevice::WriteOnly);
    QFile::remove(core);
    ASSERT_TRUE(QFile::link(target, core));
    auto subject = installer();
    EXPECT_EQ(await(subject.authorize()), AuthorizeCode::error);
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(CoreHelperInstallerTest, withoutPlatformSupportNothingRuns) {
    auto subject = installer(false);
    EXPECT_EQ(await(subject.authorize()), AuthorizeCode::error);
    EXPECT_TRUE(runner.calls().empty());
}

} // namespace
