#include "panel/net/initialization_page_state.h"

#include "app/state/state_fixture.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using app::InitializationStage;
using app::InitializationState;
using app::InitializationStatus;
using panel::InitializationPageState;

namespace {

struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

InitializationState stateOf(InitializationStatus status, InitializationStage stage,
                            std::optional<QString> code = std::nullopt, bool degraded = false) {
    InitializationState state;
    state.status = status;
    state.stage = stage;
    state.errorCode = std::move(code);
    state.retryable = status == InitializationStatus::recoverableError;
    state.degraded = degraded;
    return state;
}

const QByteArray pageRoot = R"(
    import Norvane.Panel.Net
    Item {
        id: root
        property InitializationPageState initState: null
        Loader {
            anchors.fill: parent
            active: root.initState !== null
            sourceComponent: InitializationPage { state: root.initState }
        }
    }
)";

class InitializationPageTest : public StateTest {
protected:
    QQuickItem* show() {
        m_state = std::make_unique<InitializationPageState>(
            scope, guard, InitializationPageState::Actions{[this]() -> QCoro::Task<> {
                ++retries;
                co_return;
            }});
        QQuickItem* root = qml.load(pageRoot);
        if (root)
            root->setProperty("initState", QVariant::fromValue<QObject*>(m_state.get()));
        qml.settle();
        return root;
    }
    QQuickItem* item(const QString& name) {
        qml.settle();
        return qml.item(name);
    }
    QString shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible() ? found->property("text").toString() : u"<hidden>"_s;
    }

    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    int retries = 0;
    std::unique_ptr<InitializationPageState> m_state;
    QmlFixture qml;
};

} // namespace

TEST(InitializationPageStateTest, TheTextFollowsTheCodeFirstThenTheStage) {
    using S = InitializationStage;
    const auto error = InitializationStatus::recoverableError;
    const auto running = InitializationStatus::initializing;
    const struct {
        InitializationState state;
        const char* key;
    } cases[] = {
        {stateOf(error, S::loadingConfig, u"XB_CONFIG_INVALID_YAML"_s), "xboardInitErrorConfig"},
        {stateOf(error, S::checkingDomain, u"DOMAIN_PROBE_NO_WINNER"_s), "xboardInitErrorDomain"},
        {stateOf(error, S::initializingNetwork), "xboardInitErrorNetwork"},
        {stateOf(error, S::restoringSession, u"XB_SESSION_VERIFICATION_FAILED"_s),
         "xboardInitErrorSession"},
        {stateOf(error, S::initializingNetwork, u"XB_CERTIFICATE_ERROR"_s), "xboardInitErrorCert"},
        {stateOf(error, S::restoringSession, u"XB_NETWORK_TIMEOUT"_s), "xboardConnectionTimeout"},
        {stateOf(running, S::loadingConfig), "xboardInitStageConfig"},
        {stateOf(running, S::checkingDomain), "xboardInitStageDomain"},
        {stateOf(running, S::initializingNetwork), "xboardInitStageNetwork"},
        {stateOf(InitializationStatus::readyGuest, S::restoringSession), "xboardInitStageSession"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InitializationPageState::messageKeyFor(c.state), QString::fromLatin1(c.key))
            << foundation::toText(c.state).toStdString();
}

TEST_F(InitializationPageTest, ARunningStageShowsItsTextAndTheDegradedBanner) {
    scope.set(app::initializationProvider,
              stateOf(InitializationStatus::initializing, InitializationStage::checkingDomain));
    ASSERT_TRUE(show());
    EXPECT_EQ(shown(u"stageText"_s), u"Checking available nodes"_s);
    EXPECT_EQ(shown(u"degradedBanner"_s), u"<hidden>"_s);
    EXPECT_EQ(shown(u"retryButton"_s), u"<hidden>"_s);

    scope.set(app::initializationProvider,
              stateOf(InitializationStatus::readyGuest, InitializationStage::restoringSession,
                      std::nullopt, true));
    EXPECT_EQ(shown(u"stageText"_s), u"Restoring sign-in state"_s);
    EXPECT_EQ(shown(u"degradedBanner"_s), u"Using the last known available node; it will switch "
                                          u"back automatically once the network recovers"_s);
}

TEST_F(InitializationPageTest, AnErrorShowsItsTitleCodeAndRetry) {
    scope.set(app::initializationProvider,
              stateOf(InitializationStatus::recoverableError, InitializationStage::restoringSession,
                      u"XB_NETWORK_TIMEOUT"_s));
    ASSERT_TRUE(show());
    EXPECT_EQ(shown(u"stageText"_s), u"<hidden>"_s);
    EXPECT_EQ(shown(u"errorTitle"_s), u"Connection timeout, please check network connection"_s);
    EXPECT_EQ(shown(u"errorCodeText"_s), u"Error code: XB_NETWORK_TIMEOUT"_s);
    EXPECT_EQ(shown(u"retryButton"_s), u"Retry"_s);
    qml.click(item(u"retryButton"_s));
    EXPECT_EQ(retries, 1);

    // Without a code there is no code line.
    scope.set(app::initializationProvider,
              stateOf(InitializationStatus::recoverableError, InitializationStage::checkingDomain));
    EXPECT_EQ(shown(u"errorTitle"_s), u"Unable to reach any available node right now. Please "
                                      u"check your network and try again"_s);
    EXPECT_EQ(shown(u"errorCodeText"_s), u"<hidden>"_s);
}
