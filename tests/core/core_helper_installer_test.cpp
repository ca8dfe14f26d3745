#include "core/core_helper_installer.h"
#include "support/fake_command_runner.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace norvane::core;
using norvane::foundation::CommandResult;
using norvane::test::await;
using norvane::test::FakeCommandRunner;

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
        return CoreHelperInstaller(runner, {core, supported, [this](const QString& path) {
                                                readPaths.append(path);
                                                return rights;
                                            }});
    }

    QTemporaryDir m_dir;
    QString core;
    FakeCommandRunner runner;
    std::optional<FileRights> rights;
    QStringList readPaths;
};

struct RightsCase {
    const char* name;
    std::optional<FileRights> rights;
    bool authorized;
};

class RightsReadings : public CoreHelperInstallerTest,
                       public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsReadings, decideWhetherTheCoreIsAuthorizedWithoutRunningACommand) {
    rights = GetParam().rights;
    auto subject = installer();
    EXPECT_EQ(await(subject.isAuthorized()), GetParam().authorized);
    EXPECT_EQ(readPaths, QStringList{core}); // the real path, unescaped
    EXPECT_TRUE(runner.calls().empty());
}

FileRights owned(const char* owner, const char* group, unsigned mode) {
    return FileRights{QString::fromLatin1(owner), QString::fromLatin1(group), mode};
}

INSTANTIATE_TEST_SUITE_P(
    Stat, RightsReadings,
    ::testing::Values(
        RightsCase{"rootAdminSetuid", owned("root", "admin", S_IFREG | 06755), true},
        RightsCase{"rootAdminWithoutSetuid", owned("root", "admin", S_IFREG | 0755), false},
        RightsCase{"setuidWithoutOwnerExecute", owned("root", "admin", S_IFREG | 04655), false},
        RightsCase{"otherGroup", owned("root", "wheel", S_IFREG | 06755), false},
        RightsCase{"userOwned", owned("me", "admin", S_IFREG | 06755), false},
        RightsCase{"unreadable", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileRightsReader, readsOwnerGroupAndModeOfTheFileItself) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("core"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 04750), 0);
    const auto rights = readFileRights(path);
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->owner, QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    EXPECT_EQ(rights->mode & 07777, 04750u);
    EXPECT_FALSE(readFileRights(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(CoreHelperInstallerTest, anAuthorizedCoreNeedsNoPrompt) {
    rights = owned("root", "admin", S_IFREG | 06755);
    auto subject = installer();
    EXPECT_EQ(await(subject.authorize()), AuthorizeCode::none);
    EXPECT_TRUE(runner.argumentLists(CoreHelperInstaller::osascriptProgram).empty());
}

TEST_F(CoreHelperInstallerTest, thePromptGetsThePathAsDataNeverInsideTheShellCommand) {
    rights = owned("me", "staff", S_IFREG | 0755);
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
    rights = owned("me", "staff", S_IFREG | 0755);
    runner.answer(CoreHelperInstaller::osascriptProgram, {},
                  CommandResult{1, {}, QStringLiteral("User canceled.")});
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
