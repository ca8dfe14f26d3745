/*
 * Runs the invite calls against the fake panel at two levels. StatApi sends the requests and
 * throws PanelApiException with a readable message; InviteRepository, built on the same StatApi
 * object, turns replies into overviews, records and money, and failures into BackendFailure kinds.
 * Tests script a route, make the call, then compare the result or the recorded request. Amounts
 * are whole cents inside the program and yuan in the transfer and withdrawal bodies.
 */
#include "invite_test_support.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

class InviteApiTest : public CommerceTest {
protected:
    // The base constructor has already signed in, so a second service from the same fixture can be
    // used here. api is kept as a member so that tests can see its exceptions before the
    // repository translates them.
    InviteApiTest() {
        auto http = f.service();
        api = std::make_shared<StatApi>(http, &clock);
        invites = std::make_shared<InviteRepository>(std::make_shared<InviteService>(api),
                                                     userBalance(http));
    }
    QList<PanelCall> callsTo(const char* call) {
        return f.panel.callsTo(invitePath + QString::fromLatin1(call));
    }
    // An overview is put together from two requests, the invite fetch and the user info that holds
    // the wallet balance, so both routes need an answer.
    void answerInfo(Json stat, double balance = 0) {
        f.panel.on(inviteRoute("GET", "fetch"),
                   FakePanel::success(infoJson(Json::array({codeJson("AB12")}), std::move(stat))));
        f.panel.on(QStringLiteral("GET /api/v1/user/info"),
                   FakePanel::success(Json{{"balance", balance}, {"email", "user@example.com"}}));
    }
    template <typename T> BackendFailure failureOf(QCoro::Task<T> task) {
        const auto failure =
            caught<BackendFailure>(thrownBy([&] { (void)await(std::move(task)); }));
        EXPECT_TRUE(failure.has_value());
        return failure.value_or(BackendFailure::malformed());
    }

    std::shared_ptr<StatApi> api;
    std::shared_ptr<InviteRepository> invites;
};

} // namespace

TEST_F(InviteApiTest, StatPositionsFillTheOverview) {
    struct Case {
        Json stat;
        double balance;
        qint64 invites, earnings, pending, available, wallet;
        double rate;
    };
    // The stat array is read by position: invites, total commission, pending commission, rate,
    // available commission. Positions past its end count as 0, so {2, 700} gives two invites, 7.00
    // earned and zeros for the rest. Stat values are cut to whole numbers, so a rate of 12.5
    // becomes 12, while the wallet balance is rounded, so 1234.5 becomes 1235.
    const Case cases[] = {
        {Json::array({3, 5000, 1200, 10, 800}), 0, 3, 5000, 1200, 800, 0, 10.0},
        {Json::array(), 0, 0, 0, 0, 0, 0, 0.0},
        {Json::array({2, 700}), 0, 2, 700, 0, 0, 0, 0.0},
        {Json::array({1, 2, 3, 12.5}), 1234.5, 1, 2, 3, 0, 1235, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat.dump());
        answerInfo(c.stat, c.balance);
        const InviteOverview overview = await(invites->getOverview());
        EXPECT_EQ(overview.codes, QList<QString>{QStringLiteral("AB12")});
        EXPECT_EQ(overview.totalInvites, c.invites);
        EXPECT_EQ(overview.totalCommission, Money::cny(c.earnings));
        EXPECT_EQ(overview.pendingCommission, Money::cny(c.pending));
        EXPECT_DOUBLE_EQ(overview.commissionRate, c.rate);
        EXPECT_EQ(overview.availableCommission, Money::cny(c.available));
        EXPECT_EQ(overview.walletBalance, Money::cny(c.wallet));
    }
}

TEST(InviteRecords, ReadWriteBackAndNameTheirFields) {
    const InviteInfo info = InviteInfo::fromJson(
        infoJson(Json::array({codeJson("AB12"), codeJson("CD34")}), Json::array({3, 5000.7})));
    // The fraction is dropped when the list is read: 5000.7 becomes 5000. Nothing is lost after
    // that, so the round trip below compares equal.
    EXPECT_EQ(info.stat, (QList<qint64>{3, 5000}));
    EXPECT_EQ(InviteInfo::fromJson(info.toJson()), info);
    // Equal values must have equal hashes, or a hashed container would miss an entry that is
    // there.
    EXPECT_EQ(qHash(InviteInfo::fromJson(info.toJson())), qHash(info));
    EXPECT_EQ(info.codes[0].toJson(), codeJson("AB12"));
    EXPECT_TRUE(
        info.codes[0].toString().startsWith(QStringLiteral("InviteCode(userId: 7, code: AB12")))
        << info.codes[0].toString().toStdString();
    const InviteInfoModel model = InviteInfoModel::from(info);
    EXPECT_TRUE(
        model.toString().startsWith(QStringLiteral("InviteInfoModel(codes: [InviteCodeModel(")))
        << model.toString().toStdString();
    const CommissionDetail detail = CommissionDetail::fromJson(detailJson(4, 250));
    EXPECT_EQ(CommissionDetail::fromJson(detail.toJson()), detail);
    EXPECT_TRUE(CommissionDetailModel::from(detail).toString().startsWith(QStringLiteral(
        "CommissionDetailModel(id: 4, orderAmount: 3000, tradeNo: T4, getAmount: 250")));

    // Every key is required, of its own kind.
    for (const Json& bad : {codeJson("X", {{"status", 1}}), codeJson("X", {{"code", 5}}),
                            codeJson("X", {{"created_at", nullptr}})}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW((void)InviteCode::fromJson(bad), foundation::DecodeError);
    }
    // An empty code list is not the trouble here; the absent stat key is.
    EXPECT_THROW((void)InviteInfo::fromJson(Json{{"codes", Json::array()}}),
                 foundation::DecodeError);

    // Found by fuzzing: a time far from the epoch came back some seconds off (written through a
    // double).
    const InviteCode far =
        InviteCode::fromJson(codeJson("AB12", {{"updated_at", 1700000100329999}}));
    EXPECT_EQ(far.toJson()["updated_at"], 1700000100329999);
    EXPECT_EQ(InviteCode::fromJson(far.toJson()), far);
}

TEST_F(InviteApiTest, AnUnreadableFetchFailsWithItsPrefix) {
    f.panel.on(inviteRoute("GET", "fetch"),
               FakePanel::success(
                   infoJson(Json::array({codeJson("AB12", {{"status", 1}})}), Json::array())));
    // The API level puts its prefix in front of the decoding error. The repository then reports
    // the same reply as a service failure.
    const auto error =
        caught<PanelApiException>(thrownBy([&] { (void)await(api->fetchInviteInfo()); }));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().startsWith(QStringLiteral("Fetch invite codes failed: ")))
        << error->message().toStdString();
    EXPECT_EQ(failureOf(invites->getOverview()).kind(), BackendFailure::Kind::service);

    // An answer without data is a different case from data that cannot be decoded: it maps to
    // malformed, not to service.
    f.panel.on(inviteRoute("GET", "fetch"), FakePanel::success(nullptr));
    EXPECT_EQ(failureOf(invites->getOverview()).kind(), BackendFailure::Kind::malformed);
}

TEST_F(InviteApiTest, ARejectedTokenOnTheFetchIsUnauthenticated) {
    f.panel.on(inviteRoute("GET", "fetch"), FakePanel::expiredToken());
    // A rejected token is not folded into the service kind that other fetch failures get, so
    // callers can react to the lost sign-in.
    EXPECT_EQ(failureOf(invites->getOverview()).kind(), BackendFailure::Kind::unauthenticated);
}

// Generating takes two requests: save answers with a mere true or false, so the code itself has to
// come from a fetch afterwards.
TEST_F(InviteApiTest, CodeGenerationSavesThenReadsTheFirstCode) {
    f.panel.on(inviteRoute("GET", "save"), FakePanel::success(false));
    const auto refused =
        caught<PanelApiException>(thrownBy([&] { (void)await(api->saveInviteCode()); }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), QStringLiteral("Generate invite code failed"));
    // A refused save stops the sequence. Fetching anyway could present an older code as the new
    // one.
    EXPECT_TRUE(callsTo("fetch").isEmpty());

    f.panel.on(inviteRoute("GET", "save"), FakePanel::success(true));
    f.panel.on(inviteRoute("GET", "fetch"),
               FakePanel::success(infoJson(Json::array(), Json::array())));
    const auto none =
        caught<PanelApiException>(thrownBy([&] { (void)await(api->saveInviteCode()); }));
    ASSERT_TRUE(none);
    // The save went through but the list came back empty, which is reported as an error of its own
    // and not as an empty code.
    EXPECT_EQ(none->message(), QStringLiteral("No invite code found after generation"));

    f.panel.on(inviteRoute("GET", "fetch"),
               FakePanel::success(
                   infoJson(Json::array({codeJson("NEW1"), codeJson("OLD2")}), Json::array())));
    // The first entry of the list is returned, here NEW1, so the result depends on the order in
    // which the panel lists the codes.
    EXPECT_EQ(await(invites->generateInviteCode()), QStringLiteral("NEW1"));
}

TEST_F(InviteApiTest, CommissionPagesTakeTheirEntriesFromEitherShape) {
    struct Case {
        Json data;
        int count;
    };
    // Entries may come as a bare array or under a data key. Null in either place gives an empty
    // page, and so does a bare text.
    const Case cases[] = {
        {Json::array({detailJson(1, 100), detailJson(2, 5)}), 2},
        {Json{{"data", Json::array({detailJson(1, 100)})}}, 1},
        {Json{{"data", nullptr}}, 0},
        {"text", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        f.panel.on(inviteRoute("GET", "details"), FakePanel::success(c.data));
        const QList<CommissionRecord> records = await(invites->getCommissionRecords(2));
        // The count must hold before the entries are indexed below.
        ASSERT_EQ(records.size(), c.count);
        if (c.count == 2) {
            EXPECT_EQ(records[1].amount, Money::cny(5));
            EXPECT_EQ(records[1].tradeNo, QStringLiteral("T2"));
        }
    }
    // The loop asked for page 2 each time, so the last request carries that number. Query
    // parameters are recorded as text.
    const Json params = callsTo("details").last().params;
    EXPECT_EQ(params["current"], "2");
    EXPECT_EQ(params["page_size"], "10");
    // The clock counts microseconds and t is sent in milliseconds, hence the division by 1000. The
    // fake clock makes the value predictable.
    EXPECT_EQ(params["t"], std::to_string(clock.nowMicros() / 1000));

    // Text under the data key is an error, unlike the bare text above, which gave an empty page.
    f.panel.on(inviteRoute("GET", "details"), FakePanel::success(Json{{"data", "text"}}));
    EXPECT_EQ(failureOf(invites->getCommissionRecords(1)).kind(), BackendFailure::Kind::service);
}

TEST_F(InviteApiTest, TransferSendsYuanWrittenFromCents) {
    f.panel.on(inviteRoute("POST", "transfer"), FakePanel::success(true));
    struct Case {
        qint64 cents;
        double yuan;
    };
    // The amount is divided by 100 on the way out: 1250 cents go out as 12.5 and a single cent as
    // 0.01.
    for (const Case c : {Case{1000, 10}, Case{1, 0.01}, Case{1250, 12.5}}) {
        SCOPED_TRACE(c.cents);
        await(invites->transferToBalance(Money::cny(c.cents)));
        const Json body = *callsTo("transfer").last().body;
        // JSON numbers compare by value, so 10 and 10.0 are equal here.
        EXPECT_EQ(body, (Json{{"amount", c.yuan}}));
    }
    // Forgets the transfers made above, so that the check for no request covers the zero amount
    // alone.
    f.panel.clearCalls();
    // A zero amount is refused before anything is sent, and the failure names the field at fault.
    EXPECT_EQ(failureOf(invites->transferToBalance(Money::cny(0))).field(),
              QStringLiteral("amount"));
    EXPECT_TRUE(callsTo("transfer").isEmpty());
}

TEST_F(InviteApiTest, AFailureEnvelopeOnAMoneyCallIsAFailure) {
    // Leaves 8.00 available. Without it the withdrawal would be refused over its amount and never
    // reach the scripted failure.
    answerInfo(Json::array({0, 0, 0, 0, 800}));
    struct Case {
        HttpAnswer answer;
        const char* expectedPrefix;
    };
    // The first failure arrives with status 200, so success has to be judged by the envelope and
    // not by the status alone. A null prefix means that the message is not compared for that case.
    const Case cases[] = {
        {FakePanel::failure(200, QStringLiteral("佣金不足")),
         "Transfer commission failed: 佣金不足"},
        {FakePanel::failure(400, QStringLiteral("佣金不足")), nullptr},
    };
    for (const Case& c : cases) {
        f.panel.on(inviteRoute("POST", "transfer"), c.answer);
        f.panel.on(inviteRoute("POST", "withdraw"), c.answer);
        const BackendFailure transfer = failureOf(invites->transferToBalance(Money::cny(100)));
        EXPECT_EQ(transfer.kind(), BackendFailure::Kind::service);
        if (c.expectedPrefix) {
            EXPECT_EQ(transfer.serviceMessage(), QString::fromUtf8(c.expectedPrefix));
        }
        EXPECT_EQ(
            failureOf(invites->withdraw(QStringLiteral("me@pay.example"), QStringLiteral("支付宝")))
                .kind(),
            BackendFailure::Kind::service);
    }
}

// The caller passes no amount. The repository fetches the stat anew and withdraws all that it
// shows as available, so a figure from an earlier load cannot be used.
TEST_F(InviteApiTest, WithdrawalTakesTheAvailableCommissionOfAFreshStat) {
    f.panel.on(inviteRoute("POST", "withdraw"), FakePanel::success(true));
    answerInfo(Json::array({0, 9000, 0, 10, 1234}));
    await(invites->withdraw(QStringLiteral("me@pay.example"), QStringLiteral("支付宝")));
    EXPECT_EQ(callsTo("fetch").size(), 1);
    // The fifth stat position holds 1234 cents, which goes out as 12.34.
    EXPECT_EQ(*callsTo("withdraw").last().body,
              (Json{{"amount", 12.34}, {"method", "支付宝"}, {"account", "me@pay.example"}}));

    // Nothing left since the page loaded: nothing is asked for.
    f.panel.clearCalls();
    // With four positions the available commission reads as 0, so the withdrawal fails on its
    // amount after the one fetch.
    answerInfo(Json::array({0, 9000, 0, 10}));
    EXPECT_EQ(failureOf(invites->withdraw(QStringLiteral("me@pay.example"), QStringLiteral("USDT")))
                  .field(),
              QStringLiteral("amount"));
    EXPECT_EQ(callsTo("fetch").size(), 1);
    EXPECT_TRUE(callsTo("withdraw").isEmpty());
}
