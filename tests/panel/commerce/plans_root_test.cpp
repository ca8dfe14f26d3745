#include "panel/commerce/commerce_services.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/plan_list_page_state.h"
#include "panel/commerce/plans_parts.h"

#include "commerce_test_support.h"
#include "order_book.h"

#include "shell/layout/layout_state.h"
#include "shell/qml_fixture.h"
#include "shell/router/app_shell.h"
#include "shell/router/page_registry.h"
#include "shell/router/route_table.h"
#include "shell/theme/theme.h"
#include "shell/toast/global_toast.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

namespace norvane::pages {
// The commerce module's pages and shared pieces, as the build lists them for the root.
QList<shell::PageEntry> norvane_panel_commerce();
} // namespace norvane::pages

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

class LeaveNothing final : public shell::ShellActions {
public:
    void handleWindowClose() override {}
    void leaveApp() override {}
};

struct Surface final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

// The app's window as the root builds it (router, pages, layers) with the plans parts over the
// commerce services of a signed-in fake panel whose orders run on the order book.
using Json = nlohmann::ordered_json;
class PlansRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.commit();
        f.signIn();
        shell::Theme::setAppInstance(&theme);
        shell::LayoutState::setAppInstance(&layout);
        shell::AppShell::setAppInstance(&appShell);
        appShell.setActions(actions);
        appShell.setInitializationStatus(QStringLiteral("readyAuthenticated"));
        appShell.setAuthState(QStringLiteral("authenticated"));
        appShell.setBootstrapPhase(QStringLiteral("ready"));
        shell::PageRegistry::setAppInstance(&pageRegistry);
        shell::setPlanRecordCheck(isPlanRecord);

        f.panel.on(QStringLiteral("GET ") + OrderBook::path + QStringLiteral("getPaymentMethod"),
                   FakePanel::success(Json::array({Json{{"id", 7}, {"name", "Balance"}}})));
        book.install(f.panel);
        setSignedIn(scope, true);
        registry->registerInstance(f.tokens);
        registry->registerInstance(f.http);
        registerCommerceServices(*registry, scope);
        parts = std::make_unique<PlansParts>(PlansParts::Options{
            scope, guard, registry, &pageRegistry, [this] { return appShell.router(); },
            [this]() -> QCoro::Task<> {
                ++refreshed;
                co_return;
            },
            [this] { return balance; }});
        f.panel.on(QStringLiteral("GET /api/v1/user/plan/fetch"),
                   FakePanel::success(Json::array({planJson(3, {{"month_price", 3000}})})));
    }
    void TearDown() override {
        qml.unload();
        if (registry->isRegistered<PaymentController>())
            registry->get<PaymentController>()->dispose();
        parts.reset();
        shell::setPlanRecordCheck({});
        shell::PageRegistry::setAppInstance(nullptr);
        shell::AppShell::setAppInstance(nullptr);
        shell::LayoutState::setAppInstance(nullptr);
        shell::Theme::setAppInstance(nullptr);
    }
    // Moves virtual time on in small steps until the predicate holds.
    template <typename Pred> bool driveUntil(Pred pred) {
        return waitUntil([&] {
            clock.advance(100ms);
            qml.settle();
            return pred();
        });
    }
    [[nodiscard]] QQuickItem* overlay() {
        return qml.item(QStringLiteral("paymentWaitingOverlay"));
    }
    // The shown item of that name: a replaced page may linger hidden until it is deleted.
    [[nodiscard]] QQuickItem* shown(const char* name) {
        return shownIn(qml.window().contentItem(), QString::fromLatin1(name));
    }
    static QQuickItem* shownIn(QQuickItem* item, const QString& name) {
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = shownIn(child, name))
                return found;
        return nullptr;
    }

    // The panel's requests on real time; the purchase's waits on virtual time.
    PanelHttpFixture f{&foundation::SystemClock::instance()};
    foundation::FakeClock clock;
    foundation::Clock::Override useFakeClock{clock};
    foundation::ContainerScope scope;
    shell::Theme theme{nullptr};
    shell::LayoutState layout{nullptr};
    shell::AppShell appShell{nullptr};
    std::shared_ptr<LeaveNothing> actions = std::make_shared<LeaveNothing>();
    shell::PageRegistry pageRegistry{nullptr, pages::norvane_panel_commerce()};
    shell::LoadingFlag loading{{}};
    Surface surface;
    shell::SafeRunner guard{loading, surface};
    std::shared_ptr<ServiceRegistry> registry = std::make_shared<ServiceRegistry>();
    std::unique_ptr<PlansParts> parts;
    OrderBook book;
    int refreshed = 0;
    std::optional<qint64> balance = 5000;
    QmlFixture qml;
};

} // namespace

// The plans tab of the window: Buy Now shows the purchase page, the purchase covers the whole
// window with the payment overlay, the balance pays, and the refresh after payment runs before
// the app returns to the plans.
TEST_F(PlansRootTest, BuyingWithTheBalanceUnderTheWindowsOverlay) {
    QQuickItem* root = qml.load(
        "RootApp { pages: PageRegistry.pages; pageStates: PageRegistry.states }", {1100, 800});
    ASSERT_TRUE(root);
    appShell.selectDestination(shell::AppShell::destinationIndexFor(QStringLiteral("/plans")));
    qml.settle();
    ASSERT_TRUE(shown("page:plans"));
    // The page's first frame loads the catalogue, which has never been loaded.
    ASSERT_TRUE(driveUntil([&] { return shown("planCard:3") != nullptr; }));
    ASSERT_TRUE(overlay());
    EXPECT_FALSE(overlay()->isVisible());

    qml.click(QmlFixture::findItem(shown("planCard:3"), QStringLiteral("buyNow")));
    ASSERT_TRUE(parts->plans().purchase());
    // The controller made for the purchase page loads the payment methods.
    ASSERT_TRUE(driveUntil([&] { return !scope.read(availablePaymentMethodsProvider).isEmpty(); }));

    qml.click(shown("confirmPurchase"));
    ASSERT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->mapToScene({0, 0}), QPointF(0, 0));
    EXPECT_EQ(overlay()->size(), QSizeF(1100, 800));
    // Over every page: the overlay takes the press meant for the page's back arrow.
    qml.click(shown("plansBack"));
    EXPECT_TRUE(parts->plans().purchase());

    ASSERT_TRUE(driveUntil([&] { return refreshed == 1; }));
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_EQ(shell::GlobalToast::instance().text(), u"🎉 Payment successful!");
    EXPECT_EQ(book.saved, 1);
    EXPECT_TRUE(book.cancelled.isEmpty());
    clock.advance(500ms);
    qml.settle();
    EXPECT_EQ(appShell.router()->location(), u"/plans");
}

// With something to pay and two methods, the dialog asks: Confirm waits for a choice, Cancel
// leaves the order unpaid without a message, a chosen method is the one checked out.
TEST_F(PlansRootTest, ThePaymentMethodDialogChoosesOrGivesUp) {
    f.panel.on(QStringLiteral("GET ") + OrderBook::path + QStringLiteral("getPaymentMethod"),
               FakePanel::success(Json::array(
                   {Json{{"id", 7}, {"name", "Alipay"}}, Json{{"id", 8}, {"name", "Card"}}})));
    balance = 0;
    QQuickItem* root = qml.load(
        "RootApp { pages: PageRegistry.pages; pageStates: PageRegistry.states }", {1100, 800});
    ASSERT_TRUE(root);
    appShell.selectDestination(shell::AppShell::destinationIndexFor(QStringLiteral("/plans")));
    ASSERT_TRUE(driveUntil([&] { return shown("planCard:3") != nullptr; }));
    qml.click(QmlFixture::findItem(shown("planCard:3"), QStringLiteral("buyNow")));
    ASSERT_TRUE(
        driveUntil([&] { return scope.read(availablePaymentMethodsProvider).size() == 2; }));

    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        qml.click(shown("confirmPurchase"));
        ASSERT_TRUE(driveUntil([&] { return shown("paymentMethodDialog") != nullptr; }));
        EXPECT_FALSE(overlay()->isVisible());
        QQuickItem* confirm = shown("methodConfirm");
        ASSERT_TRUE(confirm);
        EXPECT_FALSE(confirm->isEnabled());
        if (!choose) {
            qml.click(shown("methodCancel"));
            ASSERT_TRUE(driveUntil([&] { return shown("paymentMethodDialog") == nullptr; }));
            EXPECT_FALSE(overlay()->isVisible());
            EXPECT_TRUE(f.panel.callsTo(OrderBook::path + QStringLiteral("checkout")).isEmpty());
            EXPECT_TRUE(parts->plans().purchase());
            continue;
        }
        qml.click(shown("method:8"));
        EXPECT_TRUE(confirm->isEnabled());
        qml.click(confirm);
        ASSERT_TRUE(driveUntil([&] { return refreshed == 1; }));
        const QList<PanelCall> checkouts =
            f.panel.callsTo(OrderBook::path + QStringLiteral("checkout"));
        ASSERT_EQ(checkouts.size(), 1);
        ASSERT_TRUE(checkouts.first().body);
        EXPECT_EQ(checkouts.first().body->value("method", Json()).dump(), "\"8\"");
        // The order the cancelled run left was swept by this one.
        EXPECT_EQ(book.cancelled, QStringList{QStringLiteral("N1")});
    }
}

// The purchase page on its own route: the back request ends a wait still shown (which stops
// its poll) and then lets the route go.
TEST_F(PlansRootTest, LeavingThePurchaseRouteEndsTheWait) {
    QQuickItem* root = qml.load(
        "RootApp { pages: PageRegistry.pages; pageStates: PageRegistry.states }", {600, 800});
    ASSERT_TRUE(root);
    appShell.selectDestination(shell::AppShell::destinationIndexFor(QStringLiteral("/plans")));
    ASSERT_TRUE(driveUntil([&] { return shown("planCard:3") != nullptr; }));
    qml.click(QmlFixture::findItem(shown("planCard:3"), QStringLiteral("buyNow")));
    ASSERT_TRUE(driveUntil([&] { return shown("page:planPurchase") != nullptr; }));
    EXPECT_EQ(appShell.router()->location(), u"/plans/purchase");

    const auto waiting = registry->get<PaymentWaitingManager>();
    waiting->show([] {}, [] {}, QStringLiteral("N9"));
    qml.settle();
    ASSERT_TRUE(overlay()->isVisible());
    appShell.back();
    qml.settle();
    EXPECT_FALSE(waiting->shown());
    EXPECT_EQ(appShell.router()->location(), u"/plans");
}
