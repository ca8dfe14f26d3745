/*
 * Loads the QML RootApp into an offscreen window and checks what it shows as the C++ state behind
 * it changes. RootAppTest owns the theme, layout and shell objects, publishes them as app
 * instances before a page is loaded and withdraws them in TearDown. A test changes state on these
 * objects, lets events run with qml.settle(), then looks through the visual tree by object name.
 * An expectation placed before settle() can still see the old tree.
 */
#include "shell/layout/layout_state.h"
#include "shell/router/app_shell.h"
#include "shell/router/page_registry.h"
#include "shell/state/runtime_status.h"
#include "shell/state/shell_state.h"
#include "shell/theme/theme.h"

#include "shell/qml_fixture.h"
#include "support/print_qt.h"

#include "foundation/log/message_queue.h"
#include "l10n/message_catalog.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvane::shell;
using namespace Qt::StringLiterals;

namespace {
class CountingActions final : public ShellActions {
public:
    int closes = 0;
    int leaves = 0;
    void handleWindowClose() override { ++closes; }
    void leaveApp() override { ++leaves; }
};

// The warnings about QML files while it lives (those the engine prints without signalling them).
class QmlWarnings {
public:
    QmlWarnings() {
        lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                // A QML warning names its place, as in "Main.qml:12:5: ...", and ".qml:" is the
                // part looked for. Other messages are dropped, since the previous handler is not
                // called while this one is installed.
                if (type != QtDebugMsg && type != QtInfoMsg && message.contains(u".qml:"_s))
                    lines << message;
            });
    }
    ~QmlWarnings() { qInstallMessageHandler(m_previous); }
    QmlWarnings(const QmlWarnings&) = delete;
    QmlWarnings& operator=(const QmlWarnings&) = delete;

    // Static because qInstallMessageHandler takes a plain function pointer: the lambda can capture
    // nothing, so it cannot reach an instance. Two instances alive at once would share this list.
    static inline QStringList lines;

private:
    QtMessageHandler m_previous;
};

// Searches depth first below `root`, not `root` itself, and returns the first visible match.
// isVisible() is also false under a hidden ancestor, so a null result means "not shown" rather
// than "not created". `root` must not be null.
QQuickItem* findNamed(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

class RootAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Theme::setAppInstance(&theme);
        LayoutState::setAppInstance(&layout);
        AppShell::setAppInstance(&shell);
        shell.setActions(actions);
    }
    void TearDown() override {
        AppShell::setAppInstance(nullptr);
        LayoutState::setAppInstance(nullptr);
        Theme::setAppInstance(nullptr);
    }
    // Brings the shell to the signed-in, ready state that the home page needs. The shell replaces
    // its router when initialisation or sign-in changes, so take shell.router() after this call,
    // not before.
    void signIn() {
        shell.setInitializationStatus(QStringLiteral("readyAuthenticated"));
        shell.setAuthState(QStringLiteral("authenticated"));
        shell.setBootstrapPhase(QStringLiteral("ready"));
    }
    [[nodiscard]] QQuickItem* current(QQuickItem* root) const {
        QQuickItem* view = findNamed(root, QStringLiteral("routerView"));
        return view ? view->property("currentItem").value<QQuickItem*>() : nullptr;
    }

    Theme theme{nullptr};
    LayoutState layout{nullptr};
    AppShell shell{nullptr};
    std::shared_ptr<CountingActions> actions = std::make_shared<CountingActions>();
    // Declared last so that it is destroyed first: the loaded page goes while the theme, layout
    // and shell objects still exist.
    norvane::test::QmlFixture qml;
};

TEST_F(RootAppTest, StartsInSimplifiedChineseUntilTheBootstrapIsReady) {
    QQuickItem* root = qml.load("RootApp { locale: \"en\" }", {850, 600});
    ASSERT_TRUE(root);
    EXPECT_TRUE(findNamed(root, QStringLiteral("startupApp")));
    EXPECT_EQ(norvane::l10n::currentLocaleName(), QStringLiteral("zh_CN"));

    signIn();
    qml.settle();
    EXPECT_FALSE(findNamed(root, QStringLiteral("startupApp")));
    EXPECT_EQ(norvane::l10n::currentLocaleName(), QStringLiteral("en"));
    EXPECT_TRUE(findNamed(root, QStringLiteral("homeNavigationRail")));
}

TEST_F(RootAppTest, RouterAndPageStackSurviveThemeAndLanguageChanges) {
    signIn();
    QQuickItem* root = qml.load("RootApp { locale: \"en\" }", {1000, 700});
    ASSERT_TRUE(root);
    AppRouter* router = shell.router();
    router->push(QStringLiteral("/order/history"));
    qml.settle();

    theme.setDarkTheme(true);
    theme.setPureBlack(true);
    root->setProperty("locale", QStringLiteral("ja"));
    qml.settle();
    EXPECT_EQ(shell.router(), router);
    // Home plus the pushed history page; a router made anew by one of these changes would be back
    // at 1.
    EXPECT_EQ(router->depth(), 2);
    EXPECT_EQ(norvane::l10n::currentLocaleName(), QStringLiteral("ja"));

    // Signing out replaces the router, whose redirect runs for the current location.
    shell.setAuthState(QStringLiteral("unauthenticated"));
    qml.settle();
    EXPECT_NE(shell.router(), router);
    EXPECT_EQ(shell.router()->location(), QStringLiteral("/login"));
    QQuickItem* page = current(root);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("page:xboardLogin"));
}

TEST_F(RootAppTest, RoutesWithoutTheirValueShowTheInvalidPage) {
    signIn();
    QQuickItem* root = qml.load("RootApp { locale: \"en\" }", {1000, 700});
    ASSERT_TRUE(root);
    for (const char* path : {"/order/detail", "/plans/purchase"}) {
        shell.router()->push(QString::fromLatin1(path));
        qml.settle();
        QQuickItem* page = current(root);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->objectName(), QStringLiteral("invalidRoutePage")) << path;

        // Its button goes back to the page below.
        QQuickItem* button = findNamed(page, QStringLiteral("invalidRouteBack"));
        ASSERT_TRUE(button);
        // Emits the button's signal directly, so neither layout nor mouse position matters. The
        // next turn of the loop relies on the result, a stack with only "/" in it.
        QMetaObject::invokeMethod(button, "clicked");
        qml.settle();
        EXPECT_EQ(shell.router()->depth(), 1);
        EXPECT_EQ(shell.router()->location(), QStringLiteral("/"));
    }
    shell.router()->push(QStringLiteral("/order/detail"), QStringLiteral("T2024"));
    qml.settle();
    EXPECT_EQ(current(root)->objectName(), QStringLiteral("page:xboardOrderDetail"));
}

TEST_F(RootAppTest, CloseKeyGoesThroughTheApp) {
    signIn();
    QQuickItem* root = qml.load("RootApp {}", {1000, 700});
    ASSERT_TRUE(root);
    qml.window().requestActivate();
    const QKeySequence close(QKeySequence::Close);
    // The Close keys depend on the platform and may be none; an empty sequence would leave no key
    // press to test.
    ASSERT_FALSE(close.isEmpty());
    QTest::keySequence(&qml.window(), close);
    qml.settle();
    EXPECT_EQ(actions->closes, 1);
    EXPECT_EQ(actions->leaves, 0);
}

TEST_F(RootAppTest, TitleStripOnlyInTheMobileViewOfANewerSystem) {
    signIn();
    QQuickItem* root = qml.load("RootApp {}", {500, 700});
    ASSERT_TRUE(root);
    qml.settle();
    auto strip = [&] { return findNamed(root, QStringLiteral("windowTitleBar")); };
    EXPECT_FALSE(strip()); // version 0: no strip
    shell.setOsMajorVersion(14);
    qml.settle();
    EXPECT_TRUE(strip());
    shell.setOsMajorVersion(10);
    qml.settle();
    EXPECT_FALSE(strip());
    shell.setOsMajorVersion(14);
    // The window itself stays 500 wide. The new size goes straight to LayoutState, so a newer
    // version alone no longer brings the strip.
    layout.setViewSize(1000, 700); // laptop and desktop views have none
    qml.settle();
    EXPECT_FALSE(strip());
}

TEST_F(RootAppTest, ManagersAndMessagesLiveWithTheReadyApp) {
    norvane::foundation::FakeClock clock;
    norvane::foundation::Clock::Override use(clock);
    auto alive = std::make_shared<bool>(false);
    shell.layers().set(ReadyLayer::proxy, [alive]() -> std::shared_ptr<void> {
        *alive = true;
        // Holds no object, yet the deleter still runs when the last owner lets go, which makes
        // `alive` a record of how long the layer is held.
        return std::shared_ptr<void>(nullptr, [alive](void*) { *alive = false; });
    });
    QQuickItem* root = qml.load("RootApp {}", {1000, 700});
    ASSERT_TRUE(root);
    EXPECT_FALSE(*alive);
    auto message = [&] { return findNamed(root, QStringLiteral("commonMessageText")); };

    signIn();
    qml.settle();
    EXPECT_TRUE(*alive);
    // Both are queued at 0 s and shown one at a time for 3 s: the second appears at 3 s and is
    // gone at 6 s.
    norvane::foundation::showMessage(QStringLiteral("Profile updated"));
    norvane::foundation::showMessage(QStringLiteral("Core restarted"));
    qml.settle();
    ASSERT_TRUE(message());
    EXPECT_EQ(message()->property("text").toString(), QStringLiteral("Profile updated"));
    clock.advance(std::chrono::seconds(3));
    qml.settle();
    ASSERT_TRUE(message());
    EXPECT_EQ(message()->property("text").toString(), QStringLiteral("Core restarted"));
    clock.advance(std::chrono::seconds(3));
    qml.settle();
    EXPECT_FALSE(message());

    shell.setBootstrapPhase(QStringLiteral("initializing"));
    qml.settle();
    EXPECT_FALSE(*alive);
    norvane::foundation::showMessage(QStringLiteral("dropped")); // no message layer: no-op
    qml.settle();
    EXPECT_FALSE(message());
}

// Pages are made with the state registered for their name: on the home shell's tab (also when
// the state comes after the page), and when the router pushes them; pages without one are made
// as before, and none of it warns.
TEST_F(RootAppTest, PagesAreCreatedWithTheStatesRegisteredForTheirNames) {
    QTemporaryDir dir;
    auto page = [&](const QString& name, const QByteArray& body) {
        QFile file(dir.filePath(name + u".qml"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem { objectName: \"" + name.toUtf8() +
                   "\"; property string titleKey; property var extra; " + body + " }\n");
        return QUrl::fromLocalFile(file.fileName());
    };
    // `required` makes creation fail unless the state comes with the initial properties, so
    // assigning it afterwards would not do. The declaration hides Item's own string property
    // `state`.
    const QUrl stateful = page(u"statefulPage"_s, "required property QtObject state");
    // Home and history share one file, so their different states show that the lookup goes by page
    // name, not by URL.
    PageRegistry registry(
        nullptr, {{u"HomePage"_s, stateful},
                  {u"OrderHistoryPage"_s, stateful},
                  {u"PlanListPage"_s, page(u"laterPage"_s, "property QtObject state: null")},
                  {u"InvitePage"_s, page(u"plainPage"_s, "")},
                  {u"UserCenterMenu"_s, page(u"userCenterPiece"_s, "")}});
    PageRegistry::setAppInstance(&registry);
    QObject homeState;
    QObject historyState;
    QObject plansState;
    registry.setState(u"HomePage"_s, &homeState);
    registry.setState(u"OrderHistoryPage"_s, &historyState);
    QmlWarnings warnings;
    // Null for a missing item as well as for a page without a state, so assert the item first
    // where null is the expected answer.
    auto stateOf = [](QQuickItem* item) {
        return item ? item->property("state").value<QObject*>() : nullptr;
    };

    signIn();
    QQuickItem* root = qml.load(
        "RootApp { pages: PageRegistry.pages; pageStates: PageRegistry.states }", {1000, 700});
    ASSERT_TRUE(root);
    EXPECT_EQ(stateOf(findNamed(root, u"statefulPage"_s)), &homeState);
    // The rail places the user centre menu the account screens bring at its foot.
    QQuickItem* rail = findNamed(root, u"homeNavigationRail"_s);
    ASSERT_TRUE(rail && findNamed(rail, u"userCenterPiece"_s));
    EXPECT_GT(findNamed(rail, u"userCenterPiece"_s)->mapToItem(rail, QPointF(0, 0)).y(),
              rail->height() / 2);

    shell.router()->push(u"/order/history"_s);
    qml.settle();
    ASSERT_TRUE(current(root));
    EXPECT_EQ(current(root)->objectName(), u"statefulPage"_s);
    EXPECT_EQ(stateOf(current(root)), &historyState);

    shell.router()->push(u"/invite"_s);
    qml.settle();
    ASSERT_TRUE(current(root));
    EXPECT_EQ(current(root)->objectName(), u"plainPage"_s);

    shell.selectDestination(AppShell::destinationIndexFor(u"/plans"_s));
    qml.settle();
    ASSERT_TRUE(findNamed(root, u"laterPage"_s));
    EXPECT_EQ(stateOf(findNamed(root, u"laterPage"_s)), nullptr);
    // The page is already on show, so the late state has to reach it through the binding to
    // PageRegistry.states.
    registry.setState(u"PlanListPage"_s, &plansState);
    qml.settle();
    EXPECT_EQ(stateOf(findNamed(root, u"laterPage"_s)), &plansState);

    EXPECT_TRUE(QmlWarnings::lines.isEmpty()) << QmlWarnings::lines.join(u'\n').toStdString();
    // The registry and the state objects are locals that die before the fixture does, so the page
    // reading them has to go now.
    qml.unload();
    PageRegistry::setAppInstance(nullptr);
}
