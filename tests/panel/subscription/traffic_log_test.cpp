/*
 * Follows the traffic log from the panel's HTTP answer to the cards on screen. The API turns the
 * envelope into records, the notifier loads them through the repository and stores list, loading
 * flag and error in one provider state, and the page chooses what to show from that state. The
 * fixture gives each test its own scope and signed-in panel. Tests that load more than once queue
 * their answers on the route in the order they are used, so an extra request would shift the later
 * steps onto the wrong answer.
 */
#include "panel/subscription/traffic_api.h"
#include "panel/subscription/traffic_log_page_state.h"

#include "panel/net/panel_errors.h"
#include "panel_http_fixture.h"
#include "shell/dialogs/safe_run.h"
#include "shell/qml_fixture.h"

#include "support/print_qt.h"

#include <QQmlContext>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using Json = foundation::Json;

namespace {

const QString trafficRoute = QStringLiteral("GET /api/v1/user/stat/getTrafficLog");

// The panel's envelope: a status beside the data unless the case gives its own flag.
HttpAnswer answerWith(Json envelope) {
    // A case that sets either flag keeps its envelope untouched, which lets the table send a false
    // success flag beside good data.
    if (!envelope.contains("success") && !envelope.contains("status"))
        envelope["status"] = "success";
    return HttpAnswer::json(QByteArray::fromStdString(envelope.dump()));
}

// Fields in more replace the defaults, so record(0, 0, {{"u", 1536.9}}) sends 1536.9 for u. The
// default record_at is midnight UTC on 1 May 2024, in seconds.
Json record(qint64 u, qint64 d, Json more = Json::object()) {
    Json r{{"u", u}, {"d", d}, {"record_at", 1714521600}, {"user_id", 1}};
    r.update(more);
    return r;
}

// Swallows messages and dialogs, so a failed load shows up in the tests through the stored state
// and the page alone.
struct QuietSurface final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

class TrafficLogTest : public ::testing::Test {
protected:
    TrafficLogTest() {
        // The panel is committed and signed in before the service is asked for, so the repository
        // is built on a session that is ready to send requests.
        f.commit();
        f.signIn();
        repository = std::make_shared<TrafficRepository>(std::make_shared<TrafficApi>(f.service()));
    }

    TrafficLogNotifier::RepositorySource source() {
        // The lambda holds its own shared pointer instead of the fixture, so the repository stays
        // alive for as long as the source does.
        return [repository = repository]() -> QCoro::Task<std::shared_ptr<TrafficRepository>> {
            co_return std::shared_ptr<TrafficRepository>(repository); // a copy (GCC 12)
        };
    }

    TrafficLogState state() { return scope.peek(trafficLogProvider); }

    PanelHttpFixture f;
    foundation::ContainerScope scope;
    std::shared_ptr<TrafficRepository> repository;
    shell::LoadingFlag loading{{}};
    QuietSurface surface;
    // Declared after the flag and the surface it is given, so both exist before it is built and
    // outlive it on teardown.
    shell::SafeRunner guard{loading, surface};
};

} // namespace

// Reading is all or nothing: one bad element fails the whole list, and no partial result reaches
// the caller.
TEST_F(TrafficLogTest, TheAnswerIsReadWholeOrFailsAsAnApiError) {
    struct Case {
        const char* name;
        Json envelope;
        QList<TrafficLogModel> records; // when it reads
        bool fails;
    };
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1714521600);
    // Missing or null data counts as an empty list, but data of any other type than a list fails.
    // Numbers are cut, not rounded, so 1536.9 reads as 1536. A rate must be text: "1.5" is kept as
    // written, while the number 1 fails the read. In the row where u is missing the first record
    // is good, which shows that it is not returned alone.
    const Case cases[] = {
        {"no data", Json{{"status", "success"}}, {}, false},
        {"null data", Json{{"data", nullptr}}, {}, false},
        {"every field, fractions truncated",
         Json{{"data", Json::array({record(0, 0, {{"u", 1536.9}, {"server_rate", "1.5"}})})}},
         {{1536, 0, day, QStringLiteral("1.5")}},
         false},
        {"no day, no rate",
         Json{{"data", Json::array({Json{{"u", 1}, {"d", 2}}, record(3, 4)})}},
         {{1, 2, std::nullopt, std::nullopt}, {3, 4, day, std::nullopt}},
         false},
        {"the success flag is not consulted",
         Json{{"success", false}, {"data", Json::array({record(5, 6)})}},
         {{5, 6, day, std::nullopt}},
         false},
        {"rate as a number",
         Json{{"data", Json::array({record(1, 1, {{"server_rate", 1}})})}},
         {},
         true},
        {"u missing", Json{{"data", Json::array({record(1, 1), Json{{"d", 1}}})}}, {}, true},
        {"d as text", Json{{"data", Json::array({record(1, 1, {{"d", "7"}})})}}, {}, true},
        {"element not an object", Json{{"data", Json::array({7})}}, {}, true},
        {"data not a list", Json{{"data", Json{{"u", 1}, {"d", 1}}}}, {}, true},
        {"day beyond any date-time",
         Json{{"data", Json::array({record(1, 1, {{"record_at", 9.2e18}})})}},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer left by the previous case, and a new reader is made for it below.
        f.panel.on(trafficRoute, answerWith(c.envelope));
        TrafficApi reader(f.service());
        try {
            const QList<TrafficLogModel> read = await(reader.getTrafficLog());
            // Reached only when reading did not throw, so this is where a case that should have
            // failed is caught. An exception of another type is not caught here and fails the
            // test.
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(read, c.records);
        } catch (const PanelApiException& e) {
            EXPECT_TRUE(c.fails) << e.toString().toStdString();
            // Malformed data is reported with the general API code and a fixed prefix, so callers
            // handle it like other panel errors.
            EXPECT_EQ(e.code(), QLatin1String(PanelApiException::apiCode));
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("获取流量日志失败: ")))
                << e.message().toStdString();
        }
    }
}

TEST_F(TrafficLogTest, ARecordPrintsItsFieldsAndWritesTheDayAsText) {
    // Built in UTC, so the printed time and its Z suffix do not change with the machine's time
    // zone.
    const TrafficLogModel model{1, 2, QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                QStringLiteral("1.5")};
    EXPECT_EQ(model.toString(),
              QStringLiteral("TrafficLogModel(u: 1, d: 2, recordAt: 1970-01-01 00:00:00.000Z, "
                             "serverRate: 1.5)"));
    const Json json = model.toJson();
    // In the answers above record_at arrives as a number of seconds, but it is written back as
    // text.
    EXPECT_TRUE(json["record_at"].is_string());
    EXPECT_EQ(json["server_rate"], "1.5");
}

TEST_F(TrafficLogTest, ACardShowsTheDayTheBytesAndTheRateAsTheAccountCardWrites) {
    struct Case {
        TrafficLogModel model;
        const char* day;
        const char* total;
        const char* up;
        const char* down;
        const char* rate;
    };
    // Noon in local time, so the formatted day is 1 May in whichever zone the test runs.
    const QDateTime noon = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
    // The total is up plus down, formatted afresh: 1536 + 512 = 2048 gives 2.00 KB, and 96 MB + 1
    // GB = 1.09375 GB gives 1.09 GB. Sizes show three significant digits, hence 512 B, 96.0 MB and
    // 1.00 B, but zero is plain 0 B. A rate that is absent or does not parse as a number gives an
    // empty text instead of failing.
    const Case cases[] = {
        {{0, 0, noon, QStringLiteral("1")}, "2024-05-01", "0 B", "0 B", "0 B", "1.00x"},
        {{1536, 512, std::nullopt, QStringLiteral("abc")}, "", "2.00 KB", "1.50 KB", "512 B", ""},
        {{96LL << 20, 1LL << 30, noon, QStringLiteral("1.5")},
         "2024-05-01",
         "1.09 GB",
         "96.0 MB",
         "1.00 GB",
         "1.50x"},
        {{1, 0, noon, std::nullopt}, "2024-05-01", "1.00 B", "1.00 B", "0 B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toString().toStdString());
        const TrafficLogRow row = TrafficLogRow::from(0, TrafficLogEntry::from(c.model));
        EXPECT_EQ(row.dayText, QLatin1String(c.day));
        EXPECT_EQ(row.totalText, QLatin1String(c.total));
        EXPECT_EQ(row.upText, QLatin1String(c.up));
        EXPECT_EQ(row.downText, QLatin1String(c.down));
        EXPECT_EQ(row.rateText, QLatin1String(c.rate));
    }
}

TEST_F(TrafficLogTest, TheBodyFollowsTheListFirstThenTheError) {
    using Body = TrafficLogPageState::Body;
    const QList<TrafficLogEntry> one{TrafficLogEntry{std::nullopt, 1, 1, std::nullopt}};
    struct Case {
        TrafficLogState state;
        Body body;
    };
    // A list that has entries wins over both loading and error. With an empty list, loading comes
    // next and hides an old error, then the error shows, and only an idle state without one counts
    // as empty.
    const Case cases[] = {
        {{{}, true, std::nullopt}, Body::Progress},
        {{{}, true, QStringLiteral("old")}, Body::Progress},
        {{one, true, std::nullopt}, Body::List}, // a refresh keeps the list on screen
        {{one, false, QStringLiteral("failed")}, Body::List},
        {{{}, false, std::nullopt}, Body::Empty},
        {{{}, false, QStringLiteral("failed")}, Body::Failed},
    };
    // One page serves all the cases: writing the provider is enough to change its body, and
    // nothing is requested from the panel.
    TrafficLogPageState page(scope, guard, {});
    for (const Case& c : cases) {
        scope.set(trafficLogProvider, c.state);
        EXPECT_EQ(page.body(), c.body) << c.state.logs.size() << " " << c.state.error.has_value();
    }
}

TEST_F(TrafficLogTest, TheFirstLoadIsQueuedAfterTheBuildAndAFailureKeepsTheList) {
    // The answers are used in turn: one record, then a server error, then an empty list.
    f.panel.on(trafficRoute,
               QList<HttpAnswer>{answerWith(Json{{"data", Json::array({record(1, 2)})}}),
                                 HttpAnswer::withStatus(500),
                                 answerWith(Json{{"data", Json::array()}})});
    const auto notifier = TrafficLogNotifier::create(scope, source());
    // Creating the notifier must not write the provider while it is still being built, so the flag
    // is still down here and the load starts once events run.
    EXPECT_FALSE(state().isLoading); // not inside the build
    ASSERT_TRUE(waitUntil([&] { return state().logs.size() == 1 && !state().isLoading; }));
    EXPECT_EQ(f.panel.callsTo(trafficLogPath).size(), 1);

    // The failure does not come out of the await: load catches it and stores it in the state,
    // beside the list that was already there.
    await(notifier->load());
    EXPECT_EQ(state().logs.size(), 1); // the earlier list stays
    ASSERT_TRUE(state().error.has_value());
    EXPECT_FALSE(state().isLoading);

    // The next load clears the error as it starts; an empty answer then empties the list.
    auto next = notifier->load();
    // Checked before awaiting, since load runs up to its first suspension as soon as it is called.
    // That first stretch clears the error and raises the flag.
    EXPECT_FALSE(state().error.has_value());
    EXPECT_TRUE(state().isLoading);
    await(std::move(next));
    // Equal to a default state: no entries, not loading and no error, so nothing of the earlier
    // record or failure is left.
    EXPECT_EQ(state(), TrafficLogState{});
}

TEST_F(TrafficLogTest, ThePageShowsTheEmptyListAndErrorStatesAndRetries) {
    // Three loads are expected: the first opening gets no data, the refresh fails, and the retry
    // brings two records, the second without day or rate.
    f.panel.on(
        trafficRoute,
        QList<HttpAnswer>{
            answerWith(Json{{"status", "success"}}), HttpAnswer::withStatus(500),
            answerWith(Json{{"data", Json::array({record(1536, 512, {{"server_rate", "1.5"}}),
                                                  Json{{"u", 0}, {"d", 0}}})}})});
    // The page is declared before the QML fixture so that it outlives the engine that refers to
    // it, and it is set as a context property before loading because the QML text binds to that
    // name.
    TrafficLogPageState page(scope, guard, {source()});
    QmlFixture ui;
    ui.engine().rootContext()->setContextProperty(QStringLiteral("trafficState"), &page);
    ASSERT_TRUE(ui.load("import Norvane.Panel.Subscription\nTrafficLogPage { state: trafficState }",
                        {480, 800}));
    // An item that has not been created counts as not shown, so the waits below can poll before
    // the body has switched.
    auto shown = [&](const char* name) {
        QQuickItem* item = ui.item(QString::fromLatin1(name));
        return item && item->isVisible();
    };
    ASSERT_TRUE(waitUntil([&] {
        // Each poll lets the scene settle first, otherwise the visible items could lag behind the
        // state that has just arrived.
        ui.settle();
        return shown("trafficEmpty");
    }));
    EXPECT_FALSE(shown("trafficList"));
    EXPECT_FALSE(shown("trafficError"));

    // A second opening of the page shows what is kept and does not load again.
    page.opened();
    ui.settle();
    EXPECT_EQ(f.panel.callsTo(trafficLogPath).size(), 1);

    // The list is still empty at this point, so the failed refresh takes over the whole body. With
    // entries present the list would have stayed.
    ui.click(ui.item(QStringLiteral("trafficRefresh")));
    ASSERT_TRUE(waitUntil([&] {
        ui.settle();
        return shown("trafficError");
    }));
    EXPECT_FALSE(ui.item(QStringLiteral("trafficError"))->property("error").toString().isEmpty());

    ui.click(ui.item(QStringLiteral("loadRetry")));
    ASSERT_TRUE(waitUntil([&] {
        ui.settle();
        return shown("trafficList");
    }));
    QList<QQuickItem*> cards;
    // The list can be visible before its cards exist, so their number is waited for separately.
    ASSERT_TRUE(waitUntil([&] {
        ui.settle();
        cards = QmlFixture::findAll(ui.item(QStringLiteral("trafficList")),
                                    QStringLiteral("trafficCard"));
        return cards.size() == 2;
    }));
    QStringList days, totals, rates;
    for (QQuickItem* card : cards) {
        days << QmlFixture::findItem(card, QStringLiteral("trafficDay"))
                    ->property("text")
                    .toString();
        totals << QmlFixture::findItem(card, QStringLiteral("trafficTotal"))
                      ->property("text")
                      .toString();
        // The rate is checked by visibility rather than text, because a record without one hides
        // the item.
        rates << (QmlFixture::findItem(card, QStringLiteral("trafficRate"))->isVisible()
                      ? QStringLiteral("rate")
                      : QStringLiteral("-"));
    }
    const QString day =
        QDateTime::fromSecsSinceEpoch(1714521600).toString(QStringLiteral("yyyy-MM-dd"));
    // The row's day text is empty when a record has no day, and the card puts its own wording in
    // that place.
    EXPECT_EQ(days, (QStringList{day, QStringLiteral("Unknown Time")}));
    EXPECT_EQ(totals, (QStringList{QStringLiteral("2.00 KB"), QStringLiteral("0 B")}));
    EXPECT_EQ(rates, (QStringList{QStringLiteral("rate"), QStringLiteral("-")}));
    // Takes down the QML tree while the page and the scope it reads are still alive.
    ui.unload();
}
