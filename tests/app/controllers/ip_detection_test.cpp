#include "app/controllers/ip_detection.h"

#include "app/controllers/shared_http_clients.h"
#include "app/state/app_state_providers.h"
#include "app/state/state_fixture.h"
#include "foundation/async/completer.h"
#include "foundation/util/text_form.h"
#include "support/print_qt.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"

using namespace norvane;
using namespace norvane::app;
using namespace Qt::StringLiterals;
using test::HttpAnswer;

namespace {

class StoppedProxy final : public system::IpLookupState {
public:
    bool isRunning() const override { return false; }
    int mixedPort() const override { return 7890; }
    std::optional<QString> globalUa() const override { return std::nullopt; }
};

system::IpInfo info(const QString& ip, const QString& code) {
    return {ip, code};
}

// Six loopback services, each answering every path with its own answer.
struct Services {
    explicit Services(const QList<HttpAnswer>& answers, foundation::Clock* clock) {
        for (const HttpAnswer& answer : answers)
            servers.push_back(test::serve({{u"/*"_s, answer}}, {.clock = clock}));
    }
    [[nodiscard]] QList<QUrl> bases() const {
        QList<QUrl> urls;
        for (const auto& server : servers)
            urls << server->baseUrl();
        return urls;
    }
    [[nodiscard]] int requests() const {
        int all = 0;
        for (const auto& server : servers)
            all += int(server->requests().size());
        return all;
    }
    std::vector<std::unique_ptr<test::ScriptedServer>> servers;
};

class IpDetectionTest : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        scope.set(initProvider, true);
    }
    SharedHttpClients clientsFor(const Services& services) {
        return SharedHttpClients({std::make_shared<StoppedProxy>(), services.bases(), &clock});
    }
    IpDetection detectionOver(SharedHttpClients& clients) {
        return IpDetection(
            {&scope, [&clients](CancelToken token) { return clients.checkIp(std::move(token)); },
             &clock, &debouncer});
    }
    // Until all six requests have arrived, and the quick answers are back.
    static bool allAsked(const Services& services) {
        const bool asked = test::waitUntil([&] { return services.requests() == 6; });
        test::waitUntil([] { return false; }, 50);
        return asked;
    }
    [[nodiscard]] NetworkDetectionState state() { return scope.read(networkDetectionProvider); }
    void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }

    foundation::FakeClock clock;
    foundation::Debouncer debouncer{&clock};
};

// Lookups the test answers by hand, in the order they were asked.
struct ScriptedLookups {
    ScriptedLookups() = default;
    ScriptedLookups(const ScriptedLookups&) = delete;
    ScriptedLookups& operator=(const ScriptedLookups&) = delete;
    // What is still unanswered at the end ends as the client's cancelled lookups do, so no
    // check stays suspended on it.
    ~ScriptedLookups() {
        for (foundation::Completer<IpLookupResult>& lookup : pending)
            lookup.complete(IpLookupResult{false, std::nullopt, u"cancelled"_s});
    }
    std::function<QCoro::Task<IpLookupResult>(CancelToken)> checkIp() {
        return [this](CancelToken token) -> QCoro::Task<IpLookupResult> {
            tokens << token;
            pending << foundation::Completer<IpLookupResult>();
            auto answer = pending.back().wait();
            co_return co_await answer;
        };
    }
    QList<CancelToken> tokens;
    QList<foundation::Completer<IpLookupResult>> pending;
};

} // namespace

// The fastest answer that reads wins while the others hang; a lookup after the race has been
// decided by cancellation ends as "cancelled".
TEST_F(IpDetectionTest, TheFirstReadableAnswerWinsTheRace) {
    const HttpAnswer hang = HttpAnswer::stalled();
    Services services({hang, hang,
                       HttpAnswer::json(R"({"ip":"203.0.113.7","country_code":"DE"})")
                           .after(std::chrono::milliseconds(300)),
                       hang, hang, hang},
                      &clock);
    SharedHttpClients clients = clientsFor(services);
    IpDetection detection = detectionOver(clients);
    test::TaskProbe<void> checking(detection.check());
    ASSERT_TRUE(allAsked(services));
    EXPECT_EQ(state(), (NetworkDetectionState{true, std::nullopt}));
    advance(299);
    EXPECT_TRUE(allAsked(services));
    EXPECT_TRUE(state().isLoading);
    advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return checking.done(); }));
    EXPECT_EQ(foundation::toText(state()),
              u"NetworkDetectionState(isLoading: false, ipInfo: IpInfo(ip: 203.0.113.7, "
              u"countryCode: DE))"_s);

    CancelToken token;
    test::TaskProbe<IpLookupResult> cancelled(clients.checkIp(token));
    token.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return cancelled.done(); }));
    EXPECT_EQ(cancelled.get(), (IpLookupResult{false, std::nullopt, u"cancelled"_s}));
}

// Each service is read by its own keys; an answer that does not read, another status, an
// empty body or a dropped connection is a failure, and when all six fail the lookup succeeds
// without an address.
TEST_F(IpDetectionTest, EachServiceIsReadByItsRow) {
    struct Case {
        int service;
        HttpAnswer answer;
        std::optional<system::IpInfo> expected;
    };
    const auto json = [](const char* body) { return HttpAnswer::json(body); };
    const std::vector<Case> cases = {
        {0, json(R"({"ip":"198.51.100.1","country_code":"NL"})"), info(u"198.51.100.1"_s, u"NL"_s)},
        {1, json(R"({"ip":"198.51.100.2","cc":"JP"})"), info(u"198.51.100.2"_s, u"JP"_s)},
        {3, json(R"({"ip":"198.51.100.4","cc":"SG"})"), info(u"198.51.100.4"_s, u"SG"_s)},
        {4, json(R"({"ip":"198.51.100.5","country_code":"US"})"), info(u"198.51.100.5"_s, u"US"_s)},
        {5, json(R"({"ip":"198.51.100.6","country":"FR"})"), info(u"198.51.100.6"_s, u"FR"_s)},
        {1, json(R"({"ip":"198.51.100.2","country_code":"JP"})"), std::nullopt},
        {5, json(R"({"ip":"198.51.100.6"})"), std::nullopt},
        {2, json(R"({"ip":7,"country_code":"DE"})"), std::nullopt},
        {2, HttpAnswer::withStatus(503, R"({"ip":"1.2.3.4","country_code":"DE"})"), std::nullopt},
        {2, json(""), std::nullopt},
        {2, HttpAnswer::dropped(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        SCOPED_TRACE(c.answer.body.toStdString());
        QList<HttpAnswer> answers(6, HttpAnswer::withStatus(404));
        answers[c.service] = c.answer;
        Services services(answers, &clock);
        SharedHttpClients clients = clientsFor(services);
        const IpLookupResult result = test::await(clients.checkIp(CancelToken()));
        EXPECT_EQ(result, (IpLookupResult{true, c.expected, {}}));
        EXPECT_GE(services.requests(), 6); // a dropped connection is tried again
    }
}

// Every service failing keeps the state loading ("···") for 2 s more, then ends loading
// without an address ("timeout"). A request that never answers fails after 10 s.
TEST_F(IpDetectionTest, AllServicesFailingEndsWithoutAnAddressTwoSecondsLater) {
    QList<HttpAnswer> answers(6, HttpAnswer::withStatus(500));
    answers[4] = HttpAnswer::stalled();
    Services services(answers, &clock);
    SharedHttpClients clients = clientsFor(services);
    IpDetection detection = detectionOver(clients);
    test::TaskProbe<void> checking(detection.check());
    ASSERT_TRUE(allAsked(services));
    EXPECT_FALSE(checking.done());
    advance(10'000);
    ASSERT_TRUE(test::waitUntil([&] { return checking.done(); }));
    EXPECT_EQ(state(), (NetworkDetectionState{true, std::nullopt}));
    advance(1999);
    EXPECT_TRUE(state().isLoading);
    advance(1);
    EXPECT_EQ(state(), (NetworkDetectionState{false, std::nullopt}));
}

// Only the latest lookup writes the state: a newer one cancels the older, whose late result is
// dropped, and its fallback timer too.
TEST_F(IpDetectionTest, ANewerLookupDropsTheOlderResult) {
    ScriptedLookups lookups;
    IpDetection detection({&scope, lookups.checkIp(), &clock, &debouncer});
    test::TaskProbe<void> first(detection.check());
    scope.set(runTimeProvider, std::optional<qint64>(0));
    test::TaskProbe<void> second(detection.check());
    ASSERT_EQ(lookups.tokens.size(), 2);
    EXPECT_TRUE(lookups.tokens[0].isCancelled());
    EXPECT_FALSE(lookups.tokens[1].isCancelled());

    lookups.pending[0].complete(IpLookupResult{true, info(u"192.0.2.1"_s, u"CN"_s), {}});
    EXPECT_TRUE(first.done());
    EXPECT_EQ(state(), (NetworkDetectionState{true, std::nullopt}));
    lookups.pending[1].complete(IpLookupResult{});
    test::TaskProbe<void> third(detection.check());
    lookups.pending[2].complete(IpLookupResult{true, info(u"192.0.2.3"_s, u"JP"_s), {}});
    advance(2000);
    EXPECT_EQ(state(), (NetworkDetectionState{false, info(u"192.0.2.3"_s, u"JP"_s)}));
}

// When a lookup is asked for: not before the app is initialised; not again while the proxy
// stays stopped and an address found while stopped is known; otherwise once per burst of
// requests 1200 ms after the last; on going inactive only when nothing is loading or known.
TEST_F(IpDetectionTest, WhenALookupRuns) {
    ScriptedLookups lookups;
    IpDetection detection({&scope, lookups.checkIp(), &clock, &debouncer});
    scope.set(initProvider, false);
    detection.schedule();
    advance(1200);
    EXPECT_TRUE(lookups.tokens.isEmpty());

    scope.set(initProvider, true);
    detection.schedule();
    advance(500);
    detection.schedule();
    advance(1199);
    EXPECT_TRUE(lookups.tokens.isEmpty());
    advance(1);
    ASSERT_EQ(lookups.tokens.size(), 1);
    lookups.pending[0].complete(IpLookupResult{true, info(u"192.0.2.1"_s, u"CN"_s), {}});

    detection.scheduleIfIdle();
    detection.schedule();
    advance(1200);
    EXPECT_EQ(lookups.tokens.size(), 1); // stopped then and now, address known

    scope.set(runTimeProvider, std::optional<qint64>(0));
    detection.schedule();
    advance(1200);
    ASSERT_EQ(lookups.tokens.size(), 2);
    lookups.pending[1].complete(IpLookupResult{});
    detection.scheduleIfIdle(); // still loading
    advance(1200);
    EXPECT_EQ(lookups.tokens.size(), 2);
    advance(800); // the fallback: no address, not loading
    detection.scheduleIfIdle();
    advance(1200);
    EXPECT_EQ(lookups.tokens.size(), 3);
}

// Closed at shutdown, the clients take no new lookups.
TEST_F(IpDetectionTest, ClosedClientsSendNothing) {
    Services services(QList<HttpAnswer>(6, HttpAnswer::json(R"({"ip":"1.2.3.4","cc":"DE"})")),
                      &clock);
    SharedHttpClients clients = clientsFor(services);
    clients.close();
    EXPECT_TRUE(clients.isClosed());
    EXPECT_EQ(test::await(clients.checkIp(CancelToken())), IpLookupResult{});
    EXPECT_EQ(services.requests(), 0);
}
