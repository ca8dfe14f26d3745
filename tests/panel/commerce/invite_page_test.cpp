/*
 * Covers the registration link, the short money form and the state behind the invite page, against
 * a fake panel that answers HTTP calls from routes the test has set. The fixture builds one
 * controller for the page states, and both work on the same scope. Requests run asynchronously, so
 * a test sets its routes first, triggers the page or the controller, then waits for the loading
 * flags to fall before it counts calls. The last test renders the QML page and lets an external
 * scanner read the picture.
 */
#include "invite_test_support.h"

#include "panel/commerce/invite_page_state.h"
#include "panel/commerce/invite_qr_code.h"
#include "shell/dialogs/safe_run.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"

#include <QProcess>
#include <QQmlContext>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

TEST(InviteLink, JoinsTheAddressAndTheCodeAsTheyAre) {
    struct Case {
        const char* website;
        const char* code;
        const char* link;
    };
    // A bare host gets https, while a given scheme is kept. The site is not tidied: its trailing
    // slash stays and gives "//auth". An empty code gives an empty link, not a link with an empty
    // code.
    const Case cases[] = {
        {"panel.example", "AB12", "https://panel.example/auth/registration?code=AB12"},
        {"http://panel.example", "AB12", "http://panel.example/auth/registration?code=AB12"},
        {"https://panel.example/", "AB12", "https://panel.example//auth/registration?code=AB12"},
        {"https://panel.example", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.website);
        EXPECT_EQ(inviteLink(QString::fromUtf8(c.website), QString::fromUtf8(c.code)),
                  QString::fromUtf8(c.link));
    }
}

TEST(InviteMoneyText, ShortFormFromAThousandYuanOn) {
    struct Case {
        qint64 cents;
        const char* text;
    };
    // 99999 cents is 999.99 yuan, one cent below the short form. 123456 cents is 1234.56 yuan, so
    // 1.2k with one decimal.
    for (const Case c : {Case{99999, "¥999.99"}, Case{100000, "¥1.0k"}, Case{123456, "¥1.2k"},
                         Case{0, "¥0.00"}, Case{5, "¥0.05"}}) {
        EXPECT_EQ(formatShortMoney(c.cents), QString::fromUtf8(c.text));
    }
}

class InvitePageStateTest : public CommerceTest {
protected:
    InvitePageStateTest() {
        auto http = f.service();
        controller = InviteController::create(
            {scope, sourceOf(std::make_shared<InviteRepository>(
                        std::make_shared<InviteService>(std::make_shared<StatApi>(http, &clock)),
                        userBalance(http)))});
    }
    // Drops messages and dialogs, so these tests judge a page by its state and its requests alone.
    struct Surface final : shell::SafeRunSurface {
        void showMessage(const QString&) override {}
        void showTipDialog(const QString&) override {}
    };
    std::shared_ptr<InviteController> controller;
    shell::LoadingFlag loading{{}};
    Surface surface;
    // Built from loading and surface, so it is declared after them: members are constructed in
    // declaration order and destroyed in reverse.
    shell::SafeRunner guard{loading, surface};
};

TEST_F(InvitePageStateTest, ATypedAmountIsCheckedBeforeItIsSent) {
    InvitePageState page(scope, guard, {controller, {}, {}, QStringLiteral("panel.example")});
    struct Case {
        const char* typed;
        const char* problem;
    };
    // Checked against a maximum of 12.34, which is itself allowed, while 12.35 is one cent over.
    // An empty problem means the amount may be sent. Outer spaces are ignored, but blank text has
    // its own problem, apart from text that is no valid amount.
    const Case cases[] = {
        {"12.34", ""},
        {" 5 ", ""},
        {"12.35", "transferAmountExceeded"},
        {"0", "invalidTransferAmount"},
        {"-1", "invalidTransferAmount"},
        {"abc", "invalidTransferAmount"},
        {"0.004", "invalidTransferAmount"},
        {"   ", "enterTransferAmountError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(page.transferProblem(QString::fromUtf8(c.typed), QStringLiteral("12.34")),
                  QString::fromUtf8(c.problem));
    }
    // Without an overview the maximum is 0.00: every amount is too large.
    EXPECT_EQ(page.transferProblem(QStringLiteral("0.01"), page.availableYuan()),
              QStringLiteral("transferAmountExceeded"));
}

TEST_F(InvitePageStateTest, TheFirstVisitGeneratesACodeOnlyWhenThereIsNone) {
    struct Case {
        // Answers to successive fetch calls: in the first case an empty code list, then a list
        // with the code that save made.
        QList<HttpAnswer> fetches;
        int saves;
        const char* code;
    };
    const Case cases[] = {
        {{FakePanel::success(infoJson(Json::array(), Json::array())),
          FakePanel::success(infoJson(Json::array({codeJson("NEW1")}), Json::array()))},
         1,
         "NEW1"},
        {{FakePanel::success(infoJson(Json::array({codeJson("HAVE")}), Json::array()))}, 0, "HAVE"},
    };
    f.panel.on(inviteRoute("GET", "save"), FakePanel::success(true));
    f.panel.on(inviteRoute("GET", "details"), FakePanel::success(Json::array()));
    f.panel.on(QStringLiteral("GET /api/v1/user/info"), FakePanel::success(Json{{"balance", 0}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        f.panel.clearCalls();
        // The invite state lives in the scope, not in the page. Without this reset the second case
        // would start with NEW1 already there.
        scope.set(inviteProvider, InviteState{});
        f.panel.on(inviteRoute("GET", "fetch"), c.fetches);
        InvitePageState page(scope, guard, {controller, {}, {}, QStringLiteral("panel.example")});
        // The second start must add no requests, which the exact counts below would show.
        page.start();
        page.start();
        // The link can be there while a reload is still running, so both flags must fall too
        // before the calls are counted.
        ASSERT_TRUE(waitUntil([&] {
            return page.inviteLink().endsWith(QString::fromLatin1(c.code)) &&
                   !page.isGenerating() && !page.isLoading();
        })) << page.inviteLink().toStdString();
        EXPECT_EQ(f.panel.callsTo(invitePath + "save").size(), c.saves);
        // Generation reads the list back, then the overview reloads.
        EXPECT_EQ(f.panel.callsTo(invitePath + "fetch").size(), c.saves ? 3 : 1);
    }
}

TEST_F(InvitePageStateTest, ScrollingNearTheEndLoadsTheNextPageOnce) {
    Json page1 = Json::array();
    // Ten records make a full page, so a further page is expected. The second answer holds a
    // single record and so ends the list.
    for (int id = 1; id <= 10; ++id)
        page1.push_back(detailJson(id, 100));
    f.panel.on(inviteRoute("GET", "details"),
               QList<HttpAnswer>{FakePanel::success(page1),
                                 FakePanel::success(Json::array({detailJson(11, 100)}))});
    await(controller->loadFirstCommissionPage());
    InvitePageState page(scope, guard, {controller, {}, {}, QStringLiteral("panel.example")});
    // Forgets the request for the first page, so the count below is that of scrolling alone.
    f.panel.clearCalls();
    page.listScrolled(799, 1000); // more than 200 from the end
    EXPECT_FALSE(page.isLoadingCommission());
    // Exactly 200 from the end is near enough to load.
    page.listScrolled(800, 1000);
    EXPECT_TRUE(page.isLoadingCommission());
    // This must not start a second request, or the count below would be 2.
    page.listScrolled(1000, 1000); // while that page loads
    ASSERT_TRUE(waitUntil([&] { return !page.isLoadingCommission(); }));
    EXPECT_EQ(f.panel.callsTo(invitePath + "details").size(), 1);
    EXPECT_EQ(page.records().size(), 11);
    // The short page was the last: nothing more is asked for.
    page.listScrolled(1000, 1000);
    EXPECT_FALSE(page.isLoadingCommission());
    EXPECT_EQ(f.panel.callsTo(invitePath + "details").size(), 1);
}

TEST_F(InvitePageStateTest, ThePageShowsAQrCodeThatScansToTheRegistrationLink) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbar-tools is not installed";
    f.panel.on(inviteRoute("GET", "fetch"),
               FakePanel::success(infoJson(Json::array({codeJson("AB12")}),
                                           Json::array({3, 5000, 1200, 10, 800}))));
    f.panel.on(inviteRoute("GET", "details"), FakePanel::success(Json::array()));
    f.panel.on(QStringLiteral("GET /api/v1/user/info"), FakePanel::success(Json{{"balance", 0}}));
    InvitePageState page(scope, guard, {controller, {}, {}, QStringLiteral("panel.example")});
    QmlFixture ui;
    // The engine does not own the page state. It is set before the load because the QML text names
    // inviteState, and it is declared before ui so that it outlives the view.
    ui.engine().rootContext()->setContextProperty(QStringLiteral("inviteState"), &page);
    ASSERT_TRUE(
        ui.load("import Norvane.Panel.Commerce\nInvitePage { state: inviteState }", {480, 900}));
    ASSERT_TRUE(waitUntil([&] { return !page.inviteLink().isEmpty() && !page.isLoading(); }));
    ui.settle();
    QQuickItem* qr = ui.item(QStringLiteral("inviteQr"));
    ASSERT_TRUE(qr && qr->isVisible());

    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("invite.png"));
    ASSERT_TRUE(ui.window().grabWindow().save(shot));
    QProcess scan;
    // With --raw the scanner prints the bare content without the code type in front, and -q leaves
    // out its statistics. Trimming then removes the line end.
    scan.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), shot});
    ASSERT_TRUE(scan.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(),
              QStringLiteral("https://panel.example/auth/registration?code=AB12"));
    EXPECT_EQ(page.rateText(), QStringLiteral("10.0%"));
    EXPECT_TRUE(qrImage(QString()).isNull());
    ui.unload();
}
