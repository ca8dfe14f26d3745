#include "app/controllers/shell_startup_dialogs.h"
#include "shell/dialogs/dialog_fixture.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using norvane::app::ShellProfileLinkUi;
using norvane::app::ShellStartupDialogs;
using norvane::test::DialogQml;
using norvane::test::TaskProbe;
using norvane::test::waitUntil;

namespace {

// The disclaimer's two buttons; tapping outside does not close it.
TEST_F(DialogQml, OnlyAgreeingToTheDisclaimerAnswersTrue) {
    ASSERT_TRUE(load(""));
    ShellStartupDialogs startup;
    for (const auto& [press, agreed] :
         {std::pair{"disclaimerAgree", true}, std::pair{"disclaimerExit", false}}) {
        TaskProbe<bool> probe(startup.showDisclaimer());
        ASSERT_TRUE(opened());
        EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(),
                  QStringLiteral("Important Notice"));
        clickAt({5, 5});
        EXPECT_FALSE(probe.done()) << "the barrier does not close it";
        click(overlayItem(press));
        ASSERT_TRUE(waitUntil([&] { return probe.done(); })) << press;
        EXPECT_EQ(probe.get(), agreed) << press;
        ASSERT_TRUE(allClosed());
    }
}

TEST(ProfileLinkMessage, TheUrlIsEscapedUnderlinedAndInThePrimaryColour) {
    const QString message = ShellProfileLinkUi::confirmMessage(
        QStringLiteral("https://a.example/s?x=<b>&t=1"), QColor("#336699"));
    EXPECT_EQ(message,
              QStringLiteral("Do you want to pass <u><font color=\"#336699\">"
                             "https://a.example/s?x=&lt;b&gt;&amp;t=1</font></u> CreateProfile"));
}

} // namespace
