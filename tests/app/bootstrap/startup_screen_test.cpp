/*
 * Loads the bootstrap gate's QML into a window over a real controller with scripted dependencies,
 * then checks what the user would see and what is logged. A test fills in the dependencies, calls
 * install() and only then load(), because the QML is handed no controller and relies on the
 * installed app instance. Loading the gate is also what starts the bootstrap; no test starts it by
 * hand. From there the tests wait for a controller state or a QML object, found by its objectName.
 */
#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/bootstrap_codes.h"
#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/single_instance_lock.h"
#include "app/bootstrap/startup_error_hooks.h"
#include "l10n/app_texts.h"
#include "support/task_driver.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::test::EventRecorder;
using norvane::test::OperationScript;
using Mode = OperationScript::Mode;

namespace {

// A fixed system version, so that the outcome does not depend on the machine running the test.
QCoro::Task<int> fourteen() {
    co_return 14;
}
QCoro::Task<QString> give(QString path) {
    co_return path;
}

// The gate and its start-up screen, offscreen, over a controller the test builds.
class StartupScreenTest : public ::testing::Test {
protected:
    StartupScreenTest() {
        engine.addImportPath(QStringLiteral(NORVANE_BINARY_DIR "/qml"));
        engine.addImportPath(QStringLiteral("qrc:/"));
    }
    // The QML objects go first, while the controller they use still exists. The app instance is
    // then cleared because the controller itself is destroyed only after this body, and the static
    // pointer would outlive it.
    ~StartupScreenTest() override {
        root.reset();
        AppBootstrapController::setAppInstance(nullptr);
    }

    void install(BootstrapDependencies deps) {
        // The controller keeps to the default timeouts and gets the address of the recorder's log,
        // so events is declared before controller and outlives it.
        controller = std::make_unique<AppBootstrapController>(std::move(deps), BootstrapTimeouts{},
                                                              &events.log);
        AppBootstrapController::setAppInstance(controller.get());
    }

    QQuickItem* load(const QByteArray& body) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Norvane.App\n" + body,
                          QUrl::fromLocalFile(QStringLiteral("/norvane-test/Gate.qml")));
        root.reset(component.create());
        // Null both when the QML failed to compile and when its root is not an Item; callers
        // assert on the result.
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (!item) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        window.resize(640, 480);
        // Sets the visual parent only. The item is still owned by root, which the destructor
        // resets before the window goes.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(640, 480));
        window.show();
        return item;
    }

    QString text(const char* name) const {
        auto* item = root ? root->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<none: %1>").arg(name);
    }
    // An item hidden through one of its parents counts as invisible, and so does one that does not
    // exist.
    bool visible(const char* name) const {
        auto* item = root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
        return item && item->isVisible();
    }

    // Declared first and so destroyed last: QML objects need their engine for as long as they
    // live.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    EventRecorder events;
    OperationScript script;
    std::unique_ptr<AppBootstrapController> controller;
};

// The inner Item stands for the real app. It can be found only once the bootstrap has succeeded,
// which is how the tests tell that the gate has opened.
const QByteArray kGate = "BootstrapGate { rootApp: Item { objectName: \"rootApp\" } }";

} // namespace

TEST_F(StartupScreenTest, ADirectoryAtTheLockPathShowsTheWindowCodeAndRetryRecovers) {
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("Norvane.lock"));
    ASSERT_TRUE(QDir().mkpath(lockPath));
    SingleInstanceLock lock([lockPath] { return give(lockPath); });
    BootstrapDependencies deps;
    deps.osMajorVersion = fourteen;
    // The callback replaces leaving the process, which would end the whole test run.
    deps.acquireInstanceLock = [&lock] { return acquireOrExit(lock, [](int) {}); };
    deps.showEmergencyWindow = script.op(QStringLiteral("emergency"));
    install(deps);

    ASSERT_TRUE(load(kGate));
    ASSERT_TRUE(norvane::test::waitUntil(
        [&] { return controller->state().phase == AppBootstrapPhase::failed; }));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return visible("failure"); }));
    EXPECT_EQ(text("failedTitle"), QStringLiteral("应用启动失败"));
    EXPECT_EQ(text("errorCodeText"), QStringLiteral("错误代码：BOOTSTRAP_WINDOW_UNAVAILABLE"));
    // The real cause, for the user to mend before the retry.
    EXPECT_TRUE(visible("errorDetailText"));
    EXPECT_EQ(text("errorDetailText"), lockPath + QStringLiteral(" is not a regular file"));
    EXPECT_EQ(text("retryButton"), QStringLiteral("重试"));
    EXPECT_FALSE(visible("progress"));
    EXPECT_EQ(script.calls(QStringLiteral("emergency")), 1);

    // The cause has to go before the retry, which would otherwise meet the same directory and fail
    // again.
    ASSERT_TRUE(QDir(lockPath).removeRecursively());
    auto* retry = root->findChild<QObject*>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    // Emits the button's signal by name, which runs the same QML handler as a real click, without
    // mouse events or positions.
    QMetaObject::invokeMethod(retry, "clicked");
    ASSERT_TRUE(norvane::test::waitUntil(
        [&] { return root->findChild<QObject*>(QStringLiteral("rootApp")); }));
    EXPECT_TRUE(lock.isHeld());
    // The start-up screen goes for good.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QML drops items through deleteLater(), so until the deferred deletions above are delivered,
    // findChild() could still return the old screen.
    EXPECT_FALSE(root->findChild<QObject*>(QStringLiteral("failure")));
    EXPECT_EQ(events.lines().first(), QStringLiteral("binding success"));
}

// The screen speaks Chinese (China) until the app is up, also once the stored locale is loaded.
TEST_F(StartupScreenTest, WhileAStageRunsTheScreenShowsItsTextInChinese) {
    // Holds the bootstrap inside this stage until release() is called, so the progress screen
    // stays up to be examined.
    script.set(QStringLiteral("globalState"), Mode::hang);
    BootstrapDependencies deps;
    deps.osMajorVersion = fourteen;
    // The dependency passes a number that the scripted operation does not take, so the lambda
    // drops it.
    deps.initGlobalState = [op = script.op(QStringLiteral("globalState"))](int) { return op(); };
    install(deps);
    ASSERT_TRUE(load(kGate));
    ASSERT_TRUE(
        norvane::test::waitUntil([&] { return script.calls(QStringLiteral("globalState")) == 1; }));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return visible("progress"); }));
    // Loads English in the middle of the stage; the texts checked below must stay Chinese even
    // after events have been processed.
    norvane::test::await(
        norvane::l10n::AppTexts::load(norvane::l10n::Locale(QStringLiteral("en"))));
    QCoreApplication::processEvents();
    EXPECT_EQ(text("loadingText"), QStringLiteral("正在启动…"));
    EXPECT_EQ(text("stageText"), QStringLiteral("正在恢复本地设置"));
    EXPECT_FALSE(visible("failure"));
    // The loaded texts are shared by the whole process, so they are put back for later tests. Only
    // EXPECT checks stand between the load and this line, so a failed one does not skip it.
    norvane::l10n::resetLocalisation();
    script.release(QStringLiteral("globalState"));
    EXPECT_TRUE(norvane::test::waitUntil(
        [&] { return root->findChild<QObject*>(QStringLiteral("rootApp")); }));
}

TEST_F(StartupScreenTest, AViewErrorIsRecordedAndTheBootstrapStillStarts) {
    BootstrapDependencies deps;
    deps.resolvePaths = script.op(QStringLiteral("paths"));
    deps.osMajorVersion = fourteen;
    install(deps);
    // Must precede load(): the faulty handler runs while the component is being created.
    StartupErrorHooks::installUiHook(engine, events.log);
    // The gate gets a sibling whose onCompleted calls a function that does not exist. Qt reports
    // this as an engine warning and still creates the component, so load() returns an item.
    ASSERT_TRUE(
        load("Item {\n" + kGate + "\n Item { Component.onCompleted: { undefinedFunction() } }\n}"));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return controller->isReady(); }));
    const QStringList lines = events.lines();
    ASSERT_GE(lines.size(), 2);
    // The order is fixed because the error occurs during creation, before the bootstrap has
    // finished.
    EXPECT_EQ(lines[0], QStringLiteral("binding failure BOOTSTRAP_UNHANDLED_UI_ERROR"));
    EXPECT_EQ(lines[1], QStringLiteral("binding success"));
    // One call shows that the view error did not make the bootstrap start over.
    EXPECT_EQ(script.calls(QStringLiteral("paths")), 1);
}
