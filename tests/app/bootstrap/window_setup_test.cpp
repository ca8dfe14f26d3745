#include "app/bootstrap/window_setup.h"
#include "support/task_driver.h"
#include "system/window_host.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::app;
using norvane::test::TaskProbe;

namespace {

// Notes what the window stage asks of the window facility.
class RecordingHost final : public system::WindowHost {
public:
    QStringList calls;

    QCoro::Task<> ensureInitialized() override { return note(QStringLiteral("init")); }
    QCoro::Task<> show() override { return note(QStringLiteral("show")); }
    QCoro::Task<> hide() override { return note(QStringLiteral("hide")); }
    QCoro::Task<> focus() override { return note(QStringLiteral("focus")); }
    QCoro::Task<bool> isVisible() override { co_return true; }
    QCoro::Task<> setSkipTaskbar(bool) override { co_return; }
    QCoro::Task<> setPreventClose(bool prevent) override {
        return note(prevent ? QStringLiteral("preventClose") : QStringLiteral("allowClose"));
    }
    QCoro::Task<> setResizable(bool) override { return note(QStringLiteral("fixedSize")); }
    QCoro::Task<> setMaximizable(bool) override { return note(QStringLiteral("noMaximize")); }
    QCoro::Task<bool> isMaximized() override { co_return false; }
    QCoro::Task<> maximize() override { co_return; }
    QCoro::Task<> unmaximize() override { co_return; }
    QCoro::Task<bool> isAlwaysOnTop() override { co_return false; }
    QCoro::Task<QRectF> bounds() override { co_return QRectF(); }
    QCoro::Task<> setTitleBarHidden(bool) override { return note(QStringLiteral("titleBarHidden")); }
    QCoro::Task<> readyToShow(QSizeF size) override {
        return note(QStringLiteral("ready ") + QString::number(size.width()) + u'x' +
                    QString::number(size.height()));
    }

private:
    QCoro::Task<> note(QString call) {
        calls << call;
        co_return;
    }
};

} // namespace

TEST(WindowSetupTest, SizesTheWindowForTheHeldConfigurationThenShowsOrHidesIt) {
    struct Case {
        const char* name;
        int osMajor;
        bool silentLaunch;
        std::optional<QRectF> workArea;
        QStringList expected;
    };
    const Case cases[] = {
        {"shown on a laptop screen",
         14,
         false,
         QRectF(0, 25, 1440, 875),
         {"init", "titleBarHidden", "ready 792x481.25", "preventClose", "fixedSize", "noMaximize",
          "show", "focus"}},
        {"silent launch on an old system without a display",
         10,
         true,
         std::nullopt,
         {"init", "ready 440x330", "preventClose", "fixedSize", "noMaximize", "hide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        system::WindowService service(&host);
        core::Config config;
        config.appSetting.silentLaunch = c.silentLaunch;
        TaskProbe<void> probe(WindowSetup::runForBootstrap(
            &service, c.osMajor, [config] { return config; }, [area = c.workArea] { return area; }));
        ASSERT_TRUE(probe.done());
        probe.get();
        EXPECT_EQ(host.calls, c.expected);
    }
}

TEST(WindowSetupTest, WithoutAWindowServiceNothingHappens) {
    bool configRead = false;
    TaskProbe<void> probe(WindowSetup::runForBootstrap(nullptr, 14, [&] {
        configRead = true;
        return core::Config{};
    }));
    EXPECT_TRUE(probe.done());
    EXPECT_FALSE(probe.failed());
    EXPECT_FALSE(configRead);
}
