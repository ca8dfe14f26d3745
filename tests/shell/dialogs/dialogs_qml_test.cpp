/*
 * Opens dialogs from C++, drives them with clicks and keys, and checks what the waiting task
 * receives. The usual path is to load a QML root, start the dialog inside a probe, wait until it
 * has opened, act on it and wait for the probe to finish. An empty optional means the dialog ended
 * without an answer, which is not the same as false.
 */
#include "dialog_fixture.h"

#include "support/print_qt.h"

#include <QQmlComponent>
#include <QQmlProperty>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {
using Outcome = std::optional<bool>;
}

// Confirm, cancel, and a tap on the barrier (neither true nor false).
TEST_F(DialogQml, TipDialogHasThreeOutcomes) {
    ASSERT_TRUE(load(""));
    struct Case {
        const char* press; // a button, or none for the barrier
        Outcome outcome;
    };
    // The null button name stands for the barrier, and nullopt as the outcome keeps that tap apart
    // from Cancel, which gives false.
    const Case cases[] = {{"tipConfirm", true}, {"tipCancel", false}, {nullptr, std::nullopt}};
    for (const auto& c : cases) {
        TaskProbe<Outcome> probe(dialogs.tipDialog(u"Clear the cache?"_s));
        ASSERT_TRUE(opened());
        EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(), u"tip"_s);
        if (c.press)
            click(overlayItem(c.press));
        else
            clickAt({5, 5});
        ASSERT_TRUE(waitUntil([&] { return probe.done(); })) << (c.press ? c.press : "barrier");
        EXPECT_EQ(probe.get(), c.outcome);
        // The next round looks up the same object names, so the old dialog has to be gone before
        // another one opens.
        ASSERT_TRUE(allClosed());
    }
}

TEST_F(DialogQml, TipDialogTakesTitleAndConfirmText) {
    ASSERT_TRUE(load(""));
    TaskProbe<Outcome> probe(
        dialogs.tipDialog(u"https://example.org"_s, u"External link"_s, u"Go"_s));
    ASSERT_TRUE(opened());
    EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(), u"External link"_s);
    QQuickItem* confirm = overlayItem("tipConfirm");
    EXPECT_EQ(confirm->property("text").toString(), u"Go"_s);
    // The message box is 300 wide and scrolls beyond 200.
    QQuickItem* box = overlayItem("tipMessageBox");
    // The width is fixed but the height is only capped: a one-line message may leave the box lower
    // than 200.
    EXPECT_EQ(box->width(), 300);
    EXPECT_LE(box->height(), 200);
    click(confirm);
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.get(), true);
}

// Neither the barrier, Escape nor the back request ends a route opened as not dismissible; the
// back request is still taken, so nothing under the dialog goes back instead.
TEST_F(DialogQml, NonDismissibleRouteIgnoresBarrierEscapeAndBack) {
    QQuickItem* root = load(R"(
        property Component body: Component {
            CommonDialog {
                id: d
                title: "Important Notice"
                actions: [ TextAction { objectName: "agree"; text: "Agree"; onClicked: d.pop(true) } ]
                Label { text: "Please update promptly." }
            }
        })");
    ASSERT_TRUE(root);
    auto* body = root->property("body").value<QQmlComponent*>();
    // The last argument, false, is what makes the route not dismissible. The button inside still
    // ends it through pop.
    TaskProbe<std::optional<QVariant>> probe(dialogs.commonDialog(body, {}, nullptr, false));
    ASSERT_TRUE(opened());
    clickAt({5, 5});
    key(Qt::Key_Escape);
    // True means the request was taken, not that the dialog closed: one route is still open below
    // and the probe is not done.
    EXPECT_TRUE(dialogs.dismissTop());
    qml.settle();
    EXPECT_FALSE(probe.done());
    EXPECT_EQ(dialogs.openRoutes(), 1);
    click(overlayItem("agree"));
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.get(), QVariant(true));
}

TEST_F(DialogQml, WithoutANavigatorNothingShowsAndTheRouteEndsEmpty) {
    // No root is loaded here, unlike in the other tests of this file. The task must still finish
    // instead of waiting for a dialog that cannot appear, and its result is the same nullopt as
    // after a barrier tap.
    TaskProbe<Outcome> probe(dialogs.tipDialog(u"lost"_s));
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.get(), std::nullopt);
}

// A loud failure opens the tip dialog titled "tip" whatever the title, and the run returns at
// once while the dialog stays.
TEST_F(DialogQml, LoudFailureOpensTheTipDialogWithoutWaiting) {
    ASSERT_TRUE(load(""));
    LoadingFlag loading{{}};
    DialogsFailureSurface surface;
    SafeRunner guard{loading, surface};
    TaskProbe<std::optional<int>> run(guard.run<int>(
        []() -> QCoro::Task<int> {
            throw std::runtime_error("port in use");
            // Never reached, but it makes the lambda a coroutine. Without it the exception would
            // leave the call itself instead of being kept in the task for the runner to meet on
            // awaiting it.
            co_return 0;
        },
        {.title = u"Apply profile"_s, .failure = FailureSurface::dialog}));
    // Checked before any waiting: the run has already ended with nullopt although its dialog has
    // yet to be confirmed by opened().
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.get(), std::nullopt);
    ASSERT_TRUE(opened());
    EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(), u"tip"_s);
    QQuickItem* message = overlayItem("tipMessageBox");
    ASSERT_TRUE(message);
    // The text item has no object name of its own here, so it is reached by position, as the first
    // child of the box's first child. Wrapping either level in another item breaks this lookup.
    EXPECT_EQ(message->childItems().first()->childItems().first()->property("text").toString(),
              u"port in use"_s);
}

TEST_F(DialogQml, BarrierIsDimmedAndBlurred) {
    ASSERT_TRUE(load(""));
    TaskProbe<Outcome> probe(dialogs.tipDialog(u"x"_s));
    ASSERT_TRUE(opened());
    QQuickItem* blur = overlayItem("routeBlur");
    ASSERT_TRUE(blur);
    EXPECT_TRUE(blur->isVisible());
    EXPECT_EQ(blur->property("deviation").toReal(), 5);
}
