#include "screens/proxy/home_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "foundation/async/completer.h"
#include "shell/qml_fixture.h"

#include "support/print_qt.h"

#include <QPointer>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using screens::HomePageState;

namespace {

struct ShownFailures final : shell::SafeRunSurface {
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { messages << text; }
};

core::Group group(const QString& name, std::optional<QString> now = std::nullopt) {
    core::Group g;
    g.name = name;
    g.now = std::move(now);
    return g;
}

void setGroups(foundation::ContainerScope& scope, QList<core::Group> groups) {
    scope.set(app::groupsProvider,
              app::SharedList<core::Group>(std::make_shared<QList<core::Group>>(groups)));
}

// The page as the app's page registry shows it: created with the state the root built.
const QByteArray pageRoot = R"(
    import Norvane.Screens.Proxy
    Item {
        id: root
        property HomePageState homeState: null
        Loader {
            anchors.fill: parent
            active: root.homeState !== null
            sourceComponent: HomePage { state: root.homeState }
        }
    }
)";

class HomePageTest : public StateTest {
protected:
    QQuickItem* item(const QString& name) {
        if (QQuickItem* list = qml.item(u"groupList"_s))
            QMetaObject::invokeMethod(list, "forceLayout");
        qml.settle();
        return qml.item(name);
    }
    QString text(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : u"<none>"_s;
    }
    void click(const QString& name) { qml.click(item(name)); }

    // The page with a state built as the root builds it.
    QQuickItem* show(HomePageState::Actions actions = {}) {
        m_state = std::make_unique<HomePageState>(scope, guard, std::move(actions));
        QQuickItem* root = qml.load(pageRoot);
        if (root)
            root->setProperty("homeState", QVariant::fromValue<QObject*>(m_state.get()));
        qml.settle();
        return root;
    }

    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    // The page goes before its state.
    std::unique_ptr<HomePageState> m_state;
    QmlFixture qml;
};

} // namespace

// The page follows the app's state: the mode, whether the proxy runs, the groups; a change of
// one group redraws that row and keeps the others.
TEST_F(HomePageTest, ShowsTheStateAndFollowsIt) {
    setGroups(scope, {group(u"Auto"_s), group(u"GLOBAL"_s, u"Tokyo"_s)});
    ASSERT_TRUE(show());
    EXPECT_EQ(text(u"modeLabel"_s), u"Rule"_s);
    EXPECT_EQ(text(u"connectButton"_s), u"Start"_s);
    EXPECT_EQ(text(u"group:Auto"_s), u"Auto"_s);
    EXPECT_EQ(text(u"group:GLOBAL"_s), u"GLOBAL · Tokyo"_s);

    const QPointer<QQuickItem> autoRow = item(u"group:Auto"_s);
    scope.update(app::patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mode = core::Mode::global;
        return patch;
    });
    scope.set(app::runTimeProvider, std::optional<qint64>(1500));
    setGroups(scope, {group(u"Auto"_s), group(u"GLOBAL"_s, u"Osaka"_s), group(u"Video"_s)});
    EXPECT_EQ(text(u"modeLabel"_s), u"Global"_s);
    EXPECT_EQ(text(u"connectButton"_s), u"Stop"_s);
    EXPECT_EQ(text(u"group:GLOBAL"_s), u"GLOBAL · Osaka"_s);
    EXPECT_EQ(text(u"group:Video"_s), u"Video"_s);
    EXPECT_TRUE(autoRow);
    EXPECT_EQ(item(u"group:Auto"_s), autoRow.data());
}

// The connect button runs its action under the guard: disabled while it runs, a failure shown
// as a toast, the button usable again afterwards.
TEST_F(HomePageTest, ConnectButtonIsBusyWhileItsActionRuns) {
    foundation::Completer<void> starting;
    int calls = 0;
    ASSERT_TRUE(show({.toggleStart = [&]() -> QCoro::Task<> {
        ++calls;
        auto waiting = starting.wait();
        co_await std::move(waiting);
    }}));
    click(u"connectButton"_s);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(item(u"connectButton"_s)->isEnabled());
    click(u"connectButton"_s);
    EXPECT_EQ(calls, 1);

    starting.completeError(std::make_exception_ptr(std::runtime_error("core not found")));
    EXPECT_TRUE(item(u"connectButton"_s)->isEnabled());
    EXPECT_EQ(failures.messages, QStringList{u"core not found"_s});
}
