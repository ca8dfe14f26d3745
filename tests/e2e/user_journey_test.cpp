#include "app/state/app_state_providers.h"
#include "demo_app.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/process/command_runner.h"
#include "panel/account/account_providers.h"
#include "panel/account/user_auth_controller.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/purchase_flow.h"
#include "panel/net/service_registry.h"
#include "panel/support/support_screens.h"
#include "screens/proxy/home_page_state.h"
#include "screens/proxy/logs_page_state.h"
#include "screens/proxy/proxies_page_state.h"
#include "screens/proxy/proxies_screens.h"
#include "screens/proxy/proxy_group_grid.h"
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"
#include "support/fake_clipboard.h"
#include "support/fake_url_opener.h"
#include "support/print_qt.h"
#include "support/stand_in_network_tools.h"
#include "system/system_network.h"

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using namespace norvane;
using namespace std::chrono_literals;
using demo::DemoApp;

namespace {

// The rows of a screen's list model as its delegates read them, by role name.
QList<QVariantMap> rowsOf(const QAbstractItemModel* model) {
    QList<QVariantMap> rows;
    if (!model)
        return rows;
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int row = 0; row < model->rowCount(); ++row) {
        QVariantMap values;
        for (auto role = roles.begin(); role != roles.end(); ++role)
            values.insert(QString::fromUtf8(role.value()), model->index(row, 0).data(role.key()));
        rows << values;
    }
    return rows;
}

std::optional<QVariantMap> rowNamed(const QAbstractItemModel* model, const QString& name) {
    for (const QVariantMap& row : rowsOf(model))
        if (row.value(QStringLiteral("name")).toString() == name)
            return row;
    return std::nullopt;
}

// Every card of the group the proxies page shows, in either layout.
QList<QVariantMap> cardsOf(screens::ProxiesPageState& page, const QString& group) {
    // The tab layout's page of the group, as its grid view holds it.
    screens::ProxyGroupGrid grid;
    grid.setState(&page);
    grid.setGroup(group);
    QList<QVariantMap> cards = rowsOf(grid.cells());
    for (const QVariantMap& row : rowsOf(page.listRows()))
        for (const QVariant& cell : row.value(QStringLiteral("cells")).toList()) {
            const QVariantMap map = cell.toMap();
            if (map.value(QStringLiteral("group")).toString() == group)
                cards << map;
        }
    return cards;
}

// A card's node: the tab layout's cells name it, the list layout's keep the whole node.
QString cardName(const QVariantMap& card) {
    const QVariant name = card.value(QStringLiteral("name"));
    return name.isValid() ? name.toString()
                          : card.value(QStringLiteral("proxy")).toMap().value("name").toString();
}

// The files under a folder whose names speak of logs, with their text.
QStringList logFilesUnder(const QString& folder) {
    QStringList texts;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.contains(QStringLiteral("log"), Qt::CaseInsensitive))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            texts << path + u'\n' + QString::fromUtf8(file.readAll());
    }
    return texts;
}

// A user's whole session with the client against the demo panel and the stand-in core, with
// the system's network settings kept by stand-in tools: every step goes through what the
// screens use (the page states and the views the root built), and every secret of the run is
// looked for in the logs afterwards.
class UserJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tools.write());
        // The settings the user had before the app ran.
        ASSERT_TRUE(tools.writeState(QStringLiteral("Wi-Fi"), QStringLiteral("dns"), "9.9.9.9\n"));
        ASSERT_TRUE(tools.writeState(QStringLiteral("Wi-Fi"), QStringLiteral("bypass"),
                                     "*.corp.example\n"));
        before = tools.observed();
        app = std::make_unique<DemoApp>(DemoApp::Options{
            [this](const QString& dataDir) {
                return system::SystemNetwork::forMacOS(
                    std::make_shared<foundation::ProcessCommandRunner>(), dataDir,
                    foundation::KeyedTaskRunner::instance(), tools.paths());
            },
            // Delays measured by the stand-in would depend on the machine's network.
            "test-delay=*:120"});
    }
    void TearDown() override { app.reset(); }

    template <typename T> T& page(const QString& name) {
        T* found = nullptr;
        EXPECT_TRUE(app->drive([&] { return (found = app->state<T>(name)) != nullptr; }))
            << "no state for " << name.toStdString();
        if (!found)
            throw std::runtime_error("no page state");
        return *found;
    }

    test::StandInNetworkTools tools;
    QString before;
    std::unique_ptr<DemoApp> app;
};

TEST_F(UserJourneyTest, AUserRunsTheWholeClientAndNoSecretReachesTheLogs) {
    app->start();

    // Start-up leads to the sign-in page, which signs the demo account in and goes home.
    ASSERT_TRUE(app->signIn()) << "at " << app->location().toStdString();
    ASSERT_TRUE(app->drive([] { return DemoApp::item(QStringLiteral("page:xboardHome")); }));
    foundation::ContainerScope& scope = *app->scope();

    // The sign-in imports the subscription: the home page offers its nodes.
    auto& home = page<screens::HomePageState>(QStringLiteral("HomePage"));
    ASSERT_TRUE(app->drive([&] {
        return home.buttonView() == screens::HomePageState::ButtonView::Normal &&
               home.groups()->rowCount() > 0;
    })) << "the subscription was not imported";

    // Start from the dashboard: the core runs and the system proxy points at it.
    home.pressConnect();
    app->skip(300ms);
    ASSERT_TRUE(app->drive([&] { return home.isStart() && !home.connectPending(); }));
    ASSERT_TRUE(app->drive([&] { return tools.observed() != before; }))
        << "the system settings were left as they were";
    const QString running = tools.observed();
    EXPECT_TRUE(running.contains(QStringLiteral("Wi-Fi -getwebproxy 127.0.0.1:")))
        << running.toStdString();

    // The proxies page shows the groups; a delay test of the main group gives each card one.
    auto& proxies = page<screens::ProxiesPageState>(screens::ProxiesScreens::proxiesPage());
    ASSERT_TRUE(app->drive([&] {
        return rowNamed(proxies.groups(), QStringLiteral("Proxy")) &&
               rowNamed(proxies.groups(), QStringLiteral("Auto"));
    }));
    const QString group = QStringLiteral("Proxy");
    if (!rowNamed(proxies.groups(), group)->value(QStringLiteral("unfolded")).toBool() &&
        !proxies.isTabLayout())
        proxies.toggleFold(group);
    ASSERT_TRUE(app->drive([&] { return !cardsOf(proxies, group).isEmpty(); }));
    proxies.testGroupDelay(group);
    ASSERT_TRUE(app->drive([&] {
        const QList<QVariantMap> cards = cardsOf(proxies, group);
        return std::any_of(cards.begin(), cards.end(), [](const QVariantMap& card) {
            return card.value(QStringLiteral("delay")).toInt() == 120;
        });
    })) << "no card shows the measured delay";

    // Switch node: a tap on a region's card moves the main group there; the core follows, and
    // so does the dashboard.
    const QString was = rowNamed(proxies.groups(), group)->value(QStringLiteral("now")).toString();
    QString chosen;
    for (const QVariantMap& card : cardsOf(proxies, group))
        if (cardName(card) != was && rowNamed(proxies.groups(), cardName(card))) {
            chosen = cardName(card);
            break;
        }
    ASSERT_FALSE(chosen.isEmpty()) << "no region in " << group.toStdString();
    proxies.selectProxy(group, chosen);
    ASSERT_TRUE(app->drive([&] {
        return rowNamed(proxies.groups(), group)->value(QStringLiteral("now")).toString() ==
                   chosen &&
               home.nodeName() == chosen;
    })) << "the dashboard shows "
        << home.nodeName().toStdString() << " of " << home.nodeGroup().toStdString() << ", not "
        << chosen.toStdString();

    // Buy a plan the balance covers, as the purchase page runs it.
    const auto user = [&] { return scope.read(panel::xboardUserInfoProvider); };
    ASSERT_TRUE(user().has_value());
    const qint64 balance = user()->balanceInCents;
    auto payment = app->registry()->get<panel::PaymentController>();
    auto overlay = app->registry()->get<panel::PaymentWaitingManager>();
    ASSERT_TRUE(
        app->drive([&] { return !scope.read(panel::availablePaymentMethodsProvider).isEmpty(); }));
    test::FakeClipboard clipboard;
    test::FakeUrlOpener opener;
    QStringList purchaseErrors, purchaseSuccesses;
    auto flow = panel::PurchaseFlow::create(
        {scope, payment, *overlay, clipboard, opener, &app->clock(),
         [&](const QString& text) { purchaseErrors << text; },
         [&](const QString& text) { purchaseSuccesses << text; },
         [](QList<panel::DomainPaymentMethod> offered)
             -> QCoro::Task<std::optional<panel::DomainPaymentMethod>> {
             co_return offered.isEmpty() ? std::nullopt
                                         : std::optional(panel::DomainPaymentMethod(offered[0]));
         },
         [] {}, [] {}});
    bool bought = false;
    foundation::runDetached(
        [](std::shared_ptr<panel::PurchaseFlow> run, panel::PurchaseRequest request,
           bool* done) -> QCoro::Task<> {
            auto buying = run->purchase(std::move(request));
            co_await std::move(buying);
            *done = true;
        }(flow, {1, QStringLiteral("month_price"), std::nullopt, std::nullopt, 1500, balance},
                       &bought),
        QStringLiteral("purchase"));
    ASSERT_TRUE(app->drive([&] { return bought; }));
    EXPECT_TRUE(purchaseErrors.isEmpty()) << purchaseErrors.join(u'\n').toStdString();
    EXPECT_FALSE(purchaseSuccesses.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty()) << "the balance pays without a payment page";
    // The panel took the payment from the balance (its first method).
    const auto checkouts =
        app->panel().panel().callsTo(QStringLiteral("/api/v1/user/order/checkout"));
    ASSERT_EQ(checkouts.size(), 1);
    ASSERT_TRUE(checkouts.first().body);
    EXPECT_EQ((*checkouts.first().body)["method"], nlohmann::ordered_json("1"));
    flow->unmount();

    // Open a ticket from the support page and see it in the chat.
    shell::AppRouter* router = app->shell()->router();
    ASSERT_TRUE(router);
    router->push(QStringLiteral("/support"));
    ASSERT_TRUE(app->drive([] { return DemoApp::item(QStringLiteral("page:support")); }));
    auto& support = page<panel::OnlineSupportPageState>(QStringLiteral("OnlineSupportPage"));
    ASSERT_TRUE(app->drive([&] { return !support.isLoading(); }));
    const QString question = QStringLiteral("My plan does not show up");
    ASSERT_TRUE(support.send(question));
    ASSERT_TRUE(app->drive([&] {
        for (const QVariantMap& line : rowsOf(support.messages()))
            for (const QVariant& value : line)
                if (value.toString() == question)
                    return !support.isSending();
        return false;
    })) << "the message is not in the chat";
    EXPECT_FALSE(
        app->panel().panel().callsTo(QStringLiteral("/api/v1/user/ticket/save")).isEmpty());
    ASSERT_TRUE(router->pop());

    // Read a notice from the dashboard's notice strip.
    panel::SupportScreens screens;
    panel::NoticeStripState* strip = screens.strip();
    ASSERT_TRUE(app->drive([&] { return strip->shown() && strip->count() > 0; }));
    const std::unique_ptr<panel::NoticeViewerState> viewer(screens.openViewer(0));
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(viewer->title().isEmpty());
    EXPECT_FALSE(viewer->bodyHtml(0).isEmpty());

    // What the run's secrets are, as the panel saw them.
    const auto downloads =
        app->panel().panel().server().requestsTo(QStringLiteral("/api/v1/client/subscribe"));
    ASSERT_FALSE(downloads.isEmpty()) << "the subscription was not downloaded";
    const QUrl link(app->panel().baseUrl().toString() +
                    QString::fromLatin1(downloads.last().target));
    ASSERT_TRUE(link.hasQuery());
    QString token;
    for (const auto& call : app->panel().panel().calls())
        if (call.authorization.startsWith("Bearer "))
            token = QString::fromLatin1(call.authorization.mid(7));
    ASSERT_FALSE(token.isEmpty());

    // Sign out: the account's sign-out, as the account page runs it, leads to the sign-in page.
    auto account = app->account();
    ASSERT_TRUE(account);
    bool signedOut = false;
    foundation::runDetached(
        [](std::shared_ptr<panel::UserAuthController> owner, bool* done) -> QCoro::Task<> {
            auto leaving = owner->logout();
            co_await std::move(leaving);
            *done = true;
        }(account, &signedOut),
        QStringLiteral("sign out"));
    ASSERT_TRUE(app->drive([&] {
        return signedOut && !app->signedIn() && DemoApp::item(QStringLiteral("page:login"));
    }));

    // The logs as the logs page shows and exports them, and the log files of the run.
    // The buffer takes the lines on later turns of the loop: a loaded machine can still owe some.
    ASSERT_TRUE(app->drive([&] {
        const app::LogBuffer held = scope.read(app::logsProvider);
        return held && !held->toList().isEmpty();
    }));
    const app::LogBuffer buffer = scope.read(app::logsProvider);
    QStringList logs{QString::fromUtf8(screens::logExportBytes(buffer->toList()))};
    ASSERT_FALSE(logs.first().isEmpty());

    // Quit: the close steps put the system's settings back as they were.
    ASSERT_TRUE(app->quit());
    EXPECT_EQ(tools.observed(), before);

    logs << logFilesUnder(app->home().path());
    const struct {
        const char* what;
        QString text;
    } secrets[] = {
        {"the token", token},
        {"the password", QString::fromLatin1(demo::DemoPanel::password)},
        {"the subscription link", link.toString()},
        {"the subscription link's query", link.query()},
    };
    for (const auto& secret : secrets)
        for (const QString& log : logs)
            EXPECT_FALSE(log.contains(secret.text))
                << secret.what << " is in " << log.section(u'\n', 0, 0).toStdString();
}

} // namespace
