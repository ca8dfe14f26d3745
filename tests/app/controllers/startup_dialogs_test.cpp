#include "app/controllers/shell_startup_dialogs.h"
#include "shell/dialogs/dialog_fixture.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using norvane::app::DisclaimerAnswer;
using norvane::app::ShellProfileLinkUi;
using norvane::app::ShellStartupDialogs;
using norvane::test::DialogQml;
using norvane::test::TaskProbe;
using norvane::test::waitUntil;

namespace {

// The disclaimer's two buttons answer it; tapping outside, Escape and the back key do not close
// it, and a route that ends without an answer (its view went away) counts as dismissed.
TEST_F(DialogQml, TheDisclaimerHasThreeAnswers) {
    ASSERT_TRUE(load(""));
    ShellStartupDialogs startup;
    struct Case {
        const char* press; // none: the route ends on its own
        DisclaimerAnswer answer;
    };
    const Case cases[] = {{"disclaimerAgree", DisclaimerAnswer::agreed},
                          {"disclaimerExit", DisclaimerAnswer::declined},
                          {nullptr, DisclaimerAnswer::dismissed}};
    for (const auto& c : cases) {
        const char* name = c.press ? c.press : "ended";
        TaskProbe<DisclaimerAnswer> probe(startup.showDisclaimer());
        ASSERT_TRUE(opened());
        EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(),
                  QStringLiteral("Important Notice"));
        clickAt({5, 5});
        key(Qt::Key_Escape);
        EXPECT_TRUE(dialogs.dismissTop());
        qml.settle();
        EXPECT_FALSE(probe.done()) << "only an answer closes it";
        if (c.press)
            click(overlayItem(c.press));
        else
            dialogs.routes().last()->dismiss();
        ASSERT_TRUE(waitUntil([&] { return probe.done(); })) << name;
        EXPECT_EQ(probe.get(), c.answer) << name;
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
