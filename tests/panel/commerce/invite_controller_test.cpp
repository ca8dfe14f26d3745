/*
 * Drives the invite controller over a real repository and the fake panel, and checks the state it
 * publishes. Loads and money operations set busy flags, and a call that meets a flag already set
 * returns without a request. Successful changes reload what they affect, while failures leave the
 * data already held in place. Tests script the routes, await a controller call, then read the
 * state and the recorded requests.
 */
#include "invite_test_support.h"

#include "panel/commerce/invite_controller.h"
#include "support/log_capture.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

// Ids run upward from first. The tests here leave it at 1, so successive pages repeat the same
// ids.
Json detailsPage(int count, int first = 1) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(detailJson(first + i, 100));
    return list;
}

class InviteControllerTest : public CommerceTest {
protected:
    InviteControllerTest() {
        auto http = f.service();
        auto repository = std::make_shared<InviteRepository>(
            std::make_shared<InviteService>(std::make_shared<StatApi>(http, &clock)),
            userBalance(http));
        // The controller gets its repository through an asynchronous source, here one that hands
        // out the same object at each call.
        controller = InviteController::create({scope, sourceOf(repository)});
        // Loading the overview also asks for the wallet balance, so the answer is set once for all
        // tests.
        f.panel.on(QStringLiteral("GET /api/v1/user/info"),
                   FakePanel::success(Json{{"balance", 500}}));
    }
    void answerStat(Json stat) {
        f.panel.on(inviteRoute("GET", "fetch"),
                   FakePanel::success(infoJson(Json::array({codeJson("AB12")}), std::move(stat))));
    }
    int callCount(const char* call) { return int(f.panel.callsTo(invitePath + call).size()); }
    // Returned by value, so a state taken before a call can be compared with the one after it.
    InviteState state() const { return controller->state(); }

    std::shared_ptr<InviteController> controller;
};

} // namespace

TEST_F(InviteControllerTest, ASecondLoadWhileOneRunsDoesNothing) {
    answerStat(Json::array({1, 2, 3, 4, 5}));
    f.panel.on(inviteRoute("GET", "details"), FakePanel::success(detailsPage(3)));
    // Both tasks start running when they are called, before they are awaited, so the busy flags
    // can be read while the requests are still open.
    auto first = controller->loadInviteInfo();
    auto history = controller->loadFirstCommissionPage();
    EXPECT_TRUE(state().isLoading);
    EXPECT_TRUE(state().isLoadingCommission);
    // These two return early because a load of their own kind is under way. The counts below show
    // that they sent nothing.
    await(controller->loadInviteInfo());
    await(controller->loadCommissionHistory(true, 2));
    // Money operations report the busy flag as a refusal, without a request.
    EXPECT_FALSE(await(controller->transferToBalance(Money::cny(100))));
    // The first loads must be finished before the counts and the overview are read.
    await(std::move(first));
    await(std::move(history));
    EXPECT_EQ(callCount("fetch"), 1);
    EXPECT_EQ(callCount("details"), 1);
    EXPECT_EQ(callCount("transfer"), 0);
    EXPECT_EQ(state().overview->availableCommission, Money::cny(5));
    EXPECT_EQ(state().overview->walletBalance, Money::cny(500));
}

TEST_F(InviteControllerTest, HistoryPagesAppendUntilAShortPage) {
    struct Step {
        int pageRecords;
        bool next; // loadNextPage, else the first page
        int held;
        int currentPage;
        bool hasMore;
    };
    // A page of 10 is full and promises more; a shorter one ends the list. The third step gets an
    // empty page, so 20 records stay, the page number still moves to 3 and hasMore turns false.
    // The last step loads the first page again, which replaces the 20 records with 3 and does not
    // append.
    const Step steps[] = {
        {10, false, 10, 1, true}, {10, true, 20, 2, true},
        {0, true, 20, 3, false},  {10, true, 20, 3, false}, // no more pages: nothing is asked for
        {3, false, 3, 1, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.held);
        f.panel.on(inviteRoute("GET", "details"), FakePanel::success(detailsPage(s.pageRecords)));
        // Clearing the calls makes the first recorded request below the one from this step.
        f.panel.clearCalls();
        await(s.next ? controller->loadNextPage() : controller->loadFirstCommissionPage());
        // The second page has the same ids as the first and the count still reaches 20, so records
        // are appended without removing duplicates.
        EXPECT_EQ(state().commissionRecords.size(), s.held);
        EXPECT_EQ(state().currentPage, s.currentPage);
        EXPECT_EQ(state().hasMore, s.hasMore);
        // Matches the second step alone, the one that really asks for page 2.
        if (s.next && s.held == 20 && s.hasMore) {
            EXPECT_EQ(f.panel.callsTo(invitePath + "details").first().params["current"], "2");
        }
    }
}

TEST_F(InviteControllerTest, FailuresKeepHeldDataAndOnlyTheOverviewShowsOne) {
    answerStat(Json::array({1, 2, 3, 4, 5}));
    f.panel.on(inviteRoute("GET", "details"), FakePanel::success(detailsPage(4)));
    // Loads the overview and the history, which gives both something to lose in the failures
    // below.
    await(controller->refreshAll());
    const InviteState loaded = state();

    f.panel.on(inviteRoute("GET", "details"), FakePanel::failure(500, QStringLiteral("boom")));
    await(controller->loadFirstCommissionPage());
    // A failed history load is silent: the four records stay and no error is shown.
    EXPECT_EQ(state().commissionRecords, loaded.commissionRecords);
    EXPECT_EQ(state().error, std::nullopt);

    f.panel.on(inviteRoute("GET", "fetch"), FakePanel::failure(500, QStringLiteral("boom")));
    await(controller->loadInviteInfo());
    // A failed overview load keeps the old overview too, but it sets the error, which stays until
    // it is cleared.
    EXPECT_EQ(state().overview, loaded.overview);
    ASSERT_TRUE(state().error);
    controller->clearError();
    EXPECT_EQ(state().error, std::nullopt);
}

TEST_F(InviteControllerTest, ARejectedTokenOnTheFetchSignsOut) {
    f.panel.on(inviteRoute("GET", "fetch"), FakePanel::expiredToken());
    await(controller->loadInviteInfo());
    // The state holds the text of the unauthenticated failure itself, with no fetch prefix in
    // front.
    EXPECT_EQ(state().error, BackendFailure::unauthenticated().toString());
}

TEST_F(InviteControllerTest, GenerationReloadsTheOverview) {
    f.panel.on(inviteRoute("GET", "save"), FakePanel::success(true));
    // This one answer serves both fetches: the one that reads the new code after the save and the
    // one that reloads the overview.
    answerStat(Json::array());
    EXPECT_EQ(await(controller->generateInviteCode()), QStringLiteral("AB12"));
    EXPECT_EQ(state().overview->codes, QList<QString>{QStringLiteral("AB12")});
    // The flag must drop again, or the button it guards would stay busy after the work is done.
    EXPECT_FALSE(state().isGenerating);

    f.panel.on(inviteRoute("GET", "save"), FakePanel::success(false));
    // A refused generation gives an empty result and leaves the reason in the state's error; it
    // does not throw.
    EXPECT_EQ(await(controller->generateInviteCode()), std::nullopt);
    EXPECT_TRUE(state().error);
}

TEST_F(InviteControllerTest, ATransferReloadsTheOverviewAndAFailureShowsAsOne) {
    answerStat(Json::array({0, 0, 0, 0, 5000}));
    f.panel.on(inviteRoute("POST", "transfer"), FakePanel::success(true));
    // No overview was loaded before this call, so a transfer does not depend on one, and the
    // overview checked below can only come from the reload.
    EXPECT_TRUE(await(controller->transferToBalance(Money::cny(1050))));
    // 1050 cents are sent as 10.5 yuan.
    EXPECT_EQ((*f.panel.callsTo(invitePath + "transfer").last().body)["amount"], 10.5);
    EXPECT_EQ(state().overview->availableCommission, Money::cny(5000));
    EXPECT_FALSE(state().isLoading);

    f.panel.on(inviteRoute("POST", "transfer"),
               FakePanel::failure(200, QStringLiteral("余额不足")));
    // The panel refuses under status 200. The controller returns false and keeps the panel's own
    // words in the error text.
    EXPECT_FALSE(await(controller->transferToBalance(Money::cny(100))));
    ASSERT_TRUE(state().error);
    EXPECT_TRUE(state().error->contains(QStringLiteral("余额不足")))
        << state().error->toStdString();
    // The busy flag is released after a failure too; left set, it would make later money
    // operations refuse.
    EXPECT_FALSE(state().isLoading);
}

TEST_F(InviteControllerTest, AWithdrawalNeedsAvailableCommissionAndMasksTheAccount) {
    TaggedLogCapture log;
    // The route would accept a withdrawal, so the refusals below come from the controller and not
    // from the panel.
    f.panel.on(inviteRoute("POST", "withdraw"), FakePanel::success(true));
    f.panel.on(inviteRoute("GET", "details"), FakePanel::success(detailsPage(1)));

    // No overview, then one with nothing available: refused without a request.
    EXPECT_FALSE(
        await(controller->withdraw(QStringLiteral("me@pay.example"), QStringLiteral("USDT"))));
    EXPECT_EQ(state().error, QStringLiteral("可提现金额不足"));
    answerStat(Json::array({0, 100, 0, 0, 0}));
    await(controller->loadInviteInfo());
    // The loaded overview shows 0 available, which is refused just like having no overview.
    EXPECT_FALSE(
        await(controller->withdraw(QStringLiteral("me@pay.example"), QStringLiteral("USDT"))));
    EXPECT_EQ(callCount("withdraw"), 0);

    // The controller judges by the overview it holds, so the new figure has to be loaded before
    // the next attempt.
    answerStat(Json::array({0, 100, 0, 0, 700}));
    await(controller->loadInviteInfo());
    EXPECT_TRUE(
        await(controller->withdraw(QStringLiteral("me@pay.example"), QStringLiteral("USDT"))));
    EXPECT_EQ(callCount("withdraw"), 1);
    // The test never loads the history itself, so this record shows that a successful withdrawal
    // does.
    EXPECT_EQ(state().commissionRecords.size(), 1);
    EXPECT_FALSE(state().isLoading);
    // The log line keeps the first two and last two characters of the account, enough to recognise
    // it without giving it away.
    EXPECT_TRUE(
        log.lines.filter(QStringLiteral("[invite_provider] 提现佣金: 方式=USDT, 账号=me***le"))
            .size() > 0)
        << log.lines.join(u'\n').toStdString();
    // The full account must not slip into another line either, such as one that logs the request.
    for (const QString& line : log.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("me@pay"))) << line.toStdString();
}

TEST(InviteAccountMask, KeepsOnlyTheEnds) {
    struct Case {
        const char* account;
        const char* masked;
    };
    // Four characters are hidden completely, because keeping two at each end would show them all.
    // From five on, the middle becomes three stars whatever its length, so the mask does not tell
    // how long the account is: 16 digits give 62***90. An empty account stays empty.
    for (const Case c : {Case{"", ""}, Case{"abcd", "****"}, Case{"abcde", "ab***de"},
                         Case{"6222021234567890", "62***90"}}) {
        EXPECT_EQ(maskedAccount(QString::fromUtf8(c.account)), QString::fromUtf8(c.masked));
    }
}
