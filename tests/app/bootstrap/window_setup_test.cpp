/*
 * Checks window set-up against a fake host that writes each change to the window down as a short
 * string. Tests compare the complete list, so a missing, extra or misplaced call fails, and sizes
 * are part of the strings. The whole set-up must finish without an event loop, because the fake's
 * tasks complete at once. The later tests cover the display's usable rectangle and the entry point
 * used by the bootstrap.
 */
#include "app/bootstrap/window_setup.h"
#include "support/task_driver.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::test::TaskProbe;

namespace {

// Notes every call; the window's states and the display are set by the test.
class FakeSetupHost final : public WindowSetupHost {
public:
    QCoro::Task<> ensureInitialized() override { return note(QStringLiteral("init")); }
    // This and the is...() queries answer from the fields below and leave no entry, so calls lists
    // changes only.
    QCoro::Task<std::optional<DisplayInfo>> primaryDisplay() override { co_return display; }
    QCoro::Task<> setTitleBarHidden() override { return note(QStringLiteral("titleBarHidden")); }
    QCoro::Task<> waitUntilReadyToShow() override { return note(QStringLiteral("ready")); }
    QCoro::Task<bool> isFullScreen() override { co_return fullScreen; }
    QCoro::Task<> leaveFullScreen() override { return note(QStringLiteral("leaveFullScreen")); }
    QCoro::Task<bool> isMaximized() override { co_return maximized; }
    QCoro::Task<> unmaximize() override { return note(QStringLiteral("unmaximize")); }
    QCoro::Task<bool> isMinimized() override { co_return minimized; }
    QCoro::Task<> restore() override { return note(QStringLiteral("restore")); }
    QCoro::Task<> setSize(QSizeF size) override {
        return note(QStringLiteral("size ") + text(size));
    }
    QCoro::Task<> setMinimumSize(QSizeF size) override {
        return note(QStringLiteral("min ") + text(size));
    }
    QCoro::Task<> setMaximumSize(QSizeF size) override {
        return note(QStringLiteral("max ") + text(size));
    }
    QCoro::Task<> setUpWhenReady(bool hidden) override {
        return note(hidden ? QStringLiteral("setUp hidden") : QStringLiteral("setUp shown"));
    }

    std::optional<DisplayInfo> display;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    QStringList calls;

private:
    // QString::number() keeps up to six significant digits and drops trailing zeros, so 792.0 by
    // 481.25 reads "792x481.25".
    static QString text(QSizeF size) {
        return QString::number(size.width()) + u'x' + QString::number(size.height());
    }
    // QCoro starts a task when it is called, so the entry is written at once and the list shows
    // the true order of calls.
    QCoro::Task<> note(QString call) {
        calls << call;
        co_return;
    }
};

QStringList runSetUp(const std::shared_ptr<FakeSetupHost>& host, int version,
                     norvane::foundation::WindowProps props = {}, bool silent = false) {
    TaskProbe<void> probe(WindowSetup::run(host, version, props, silent));
    // Fails if the set-up is still waiting for something. get() then rethrows any error it ended
    // with. The returned list grows with every run on the same host, so each test makes its own.
    EXPECT_TRUE(probe.done());
    probe.get();
    return host->calls;
}

} // namespace

TEST(WindowSetupTest, SizesTheWindowFromTheSavedSizeAndThePrimaryDisplayThenShowsIt) {
    auto host = std::make_shared<FakeSetupHost>();
    // The expected size is 55% of the visible area: 0.55 x 1440 = 792 and 0.55 x 875 = 481.25. The
    // full height of 900 would give 495. Minimum and maximum equal the size, which leaves the user
    // no room to resize.
    host->display = DisplayInfo{QSizeF(1440, 900), QPointF(0, 25), QSizeF(1440, 875)};
    EXPECT_EQ(runSetUp(host, 14), QStringList({"init", "titleBarHidden", "ready", "size 792x481.25",
                                               "min 792x481.25", "max 792x481.25", "setUp shown"}));
}

TEST(WindowSetupTest, LeavesFullScreenMaximisedAndMinimisedBeforeSizing) {
    auto host = std::make_shared<FakeSetupHost>();
    host->fullScreen = host->maximized = host->minimized = true;
    norvane::foundation::WindowProps props;
    // Both saved sides are below the lower limits, so 300 x 200 is raised to 320 x 240.
    props.width = 300;
    props.height = 200;
    const QStringList calls = runSetUp(host, 10, props, true);
    // Version 10 keeps the system title bar; no display stands in 800 x 600.
    EXPECT_EQ(calls, QStringList({"init", "ready", "leaveFullScreen", "unmaximize", "restore",
                                  "size 320x240", "min 320x240", "max 320x240", "setUp hidden"}));
}

TEST(WindowSetupTest, UsableRectangleOfADisplay) {
    // Four cases: position and visible size are used as given; without a visible size the full 100
    // x 100 takes its place; without a position there is no rectangle, although the size is known;
    // and a width of 0 gives none either.
    EXPECT_EQ(WindowSetup::usableRect({QSizeF(100, 100), QPointF(5, 6), QSizeF(50, 40)}),
              QRectF(5, 6, 50, 40));
    EXPECT_EQ(WindowSetup::usableRect({QSizeF(100, 100), QPointF(5, 6), std::nullopt}),
              QRectF(5, 6, 100, 100));
    EXPECT_EQ(WindowSetup::usableRect({QSizeF(100, 100), std::nullopt, QSizeF(50, 40)}),
              std::nullopt);
    EXPECT_EQ(WindowSetup::usableRect({QSizeF(100, 100), QPointF(0, 0), QSizeF(0, 40)}),
              std::nullopt);
}

TEST(WindowSetupTest, WithoutAWindowServiceNothingHappens) {
    // With no host the set-up ends normally, and the empty configuration source passed here is not
    // needed.
    TaskProbe<void> probe(WindowSetup::runForBootstrap(nullptr, 14, {}));
    EXPECT_TRUE(probe.done());
    EXPECT_FALSE(probe.failed());
}

TEST(WindowSetupTest, TheBootstrapUsesTheHeldConfiguration) {
    auto host = std::make_shared<FakeSetupHost>();
    norvane::core::Config config;
    config.appSetting.silentLaunch = true;
    // The configuration is handed over as a function, and its silentLaunch has to arrive as the
    // hidden start checked below.
    TaskProbe<void> probe(WindowSetup::runForBootstrap(host, 14, [config] { return config; }));
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(host->calls.last(), QStringLiteral("setUp hidden"));
}
