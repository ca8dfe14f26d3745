#include "core/core_config_generator.h"
#include "core/core_controller.h"
#include "core/core_errors.h"
#include "core/geo_assets.h"
#include "profile_world.h"
#include "standin_fixture.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

using namespace norvane::core;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

class CoreControllerTest : public StandinTest {
protected:
    CoreController& controllerFor(const QString& scenario = {}) {
        startedService(scenario);
        controller = std::make_unique<CoreController>(*service);
        return *controller;
    }
    std::unique_ptr<CoreController> controller;
};

// What an operation gives when the core never answers: a value, or a failure with a code.
struct DefaultCase {
    const char* name;
    std::function<QCoro::Task<Json>(CoreController&)> run;
    std::optional<Json> value; // expected result
    QString errorCode;         // or expected failure
};

template <typename T> QCoro::Task<Json> asJson(QCoro::Task<T> task) {
    co_return Json(co_await std::move(task));
}
QCoro::Task<Json> textJson(QCoro::Task<QString> task) {
    co_return Json((co_await std::move(task)).toStdString());
}
template <typename T> QCoro::Task<Json> recordJson(QCoro::Task<T> task) {
    co_return norvane::foundation::encodeValue(co_await std::move(task));
}

class MissingAnswers : public CoreControllerTest,
                       public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(MissingAnswers, readAsTheOperationsDefaultOrFailWhereOnlyAnAnswerCanTell) {
    const auto& c = GetParam();
    auto& core = controllerFor(QStringLiteral("silent=all"));
    TaskProbe<Json> probe(c.run(core));
    // Some requests leave only after a background step, so time moves on until the end.
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(180s);
        return probe.done();
    }));
    if (c.value) {
        ASSERT_FALSE(probe.failed())
            << norvane::foundation::describeError(probe.error()).toStdString();
        EXPECT_EQ(probe.get(), *c.value);
    } else {
        ASSERT_TRUE(probe.failed());
        EXPECT_EQ(norvane::foundation::errorCode(probe.error()), c.errorCode);
    }
}

const QString noAnswer = QStringLiteral("CORE_NO_ANSWER");

INSTANTIATE_TEST_SUITE_P(
    Defaults, MissingAnswers,
    ::testing::Values(
        DefaultCase{
            "isInit", [](CoreController& c) { return asJson(c.isInit()); }, Json(false), {}},
        DefaultCase{
            "initCore",
            [](CoreController& c) { return asJson(c.initCore(13, QStringLiteral("/tmp/h"))); },
            Json(false),
            {}},
        DefaultCase{"startListener",
                    [](CoreController& c) { return asJson(c.startListener()); },
                    Json(false),
                    {}},
        DefaultCase{"stopListener",
                    [](CoreController& c) { return asJson(c.stopListener()); },
                    Json(false),
                    {}},
        DefaultCase{
            "getProxies", [](CoreController& c) { return c.getProxies(); }, Json::object(), {}},
        DefaultCase{"getTraffic",
                    [](CoreController& c) { return recordJson(c.getTraffic(true)); },
                    Json{{"up", 0}, {"down", 0}},
                    {}},
        DefaultCase{"getTotalTraffic",
                    [](CoreController& c) { return recordJson(c.getTotalTraffic(false)); },
                    Json{{"up", 0}, {"down", 0}},
                    {}},
        DefaultCase{"getExternalProviders",
                    [](CoreController& c) { return recordJson(c.getExternalProviders()); },
                    Json::array(),
                    {}},
        DefaultCase{"requestExternalProvider",
                    [](CoreController& c) {
                        return recordJson(c.requestExternalProvider(QStringLiteral("p")));
                    },
                    Json(),
                    {}},
        DefaultCase{"testDelay",
                    [](CoreController& c) {
                        return recordJson(c.testDelay(QStringLiteral("https://t.example/"),
                                                      QStringLiteral("node")));
                    },
                    Json{{"name", "node"}, {"url", "https://t.example/"}, {"value", -1}},
                    {}},
        DefaultCase{
            "validateConfig",
            [](CoreController& c) { return textJson(c.validateConfig(QStringLiteral("a: 1"))); },
            std::nullopt, noAnswer},
        DefaultCase{"setupConfig",
                    [](CoreController& c) { return textJson(c.sendSetupConfig(SetupParams{})); },
                    std::nullopt, noAnswer},
        DefaultCase{"updateConfig",
                    [](CoreController& c) { return textJson(c.updateConfig(Json::object())); },
                    std::nullopt, noAnswer},
        DefaultCase{"changeProxy",
                    [](CoreController& c) {
                        return textJson(c.changeProxy({QStringLiteral("g"), QStringLiteral("p")}));
                    },
                    std::nullopt, noAnswer},
        DefaultCase{
            "deleteFile",
            [](CoreController& c) { return textJson(c.deleteFile(QStringLiteral("/tmp/x"))); },
            std::nullopt, noAnswer},
        DefaultCase{"updateExternalProvider",
                    [](CoreController& c) {
                        return textJson(c.updateExternalProvider(QStringLiteral("p")));
                    },
                    std::nullopt, noAnswer},
        DefaultCase{"sideLoadExternalProvider",
                    [](CoreController& c) {
                        return textJson(
                            c.sideLoadExternalProvider(QStringLiteral("p"), QStringLiteral("x")));
                    },
                    std::nullopt, noAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreControllerTest, aDelayTestGivesUpAfterSixSeconds) {
    auto& core = controllerFor(QStringLiteral("silent=asyncTestDelay"));
    TaskProbe<Delay> probe(core.testDelay(QStringLiteral("u"), QStringLiteral("n")));
    clock.advance(5999ms);
    EXPECT_FALSE(probe.done());
    clock.advance(1ms);
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.get(), (Delay{QStringLiteral("n"), QStringLiteral("u"), -1}));
}

TEST_F(CoreControllerTest, sixRequestsCarryTheirDataAsJsonInsideAText) {
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("received.jsonl"));
    auto& core = controllerFor(QStringLiteral("record=") + record);
    GeoAssetOptions bundle = GeoAssetOptions::standard();
    bundle.loadBundled = [](QString path) -> QCoro::Task<QByteArray> { co_return path.toUtf8(); };
    GeoAssets geodata({bundle, [&dir]() -> QCoro::Task<QString> { co_return dir.path(); },
                       []() -> QCoro::Task<QString> { co_return QStringLiteral("1+1"); }});
    await(core.initCore(geodata, 13)); // the geodata first, then the request
    EXPECT_TRUE(QFile::exists(dir.filePath(GeoAssets::sidecarName)));
    await(core.updateConfig(Json{{"mixed-port", 7890}}));
    await(core.changeProxy({QStringLiteral("g"), QStringLiteral("p")}));
    await(core.testDelay(QStringLiteral("https://t.example/"), QStringLiteral("n")));
    await(core.sideLoadExternalProvider(QStringLiteral("p"), QStringLiteral("proxies: []")));
    await(core.sendSetupConfig(SetupParams{{}, QStringLiteral("u"), Json::object()}));
    await(core.getProxies());

    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<std::string, Json> data;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) {
            const Json request = Json::parse(line.toStdString());
            data[request["method"].get<std::string>()] = request["data"];
        }
    for (const char* method : {"initTolvek", "updateConfig", "changeProxy", "asyncTestDelay",
                               "sideLoadExternalProvider", "setupConfig"}) {
        ASSERT_TRUE(data[method].is_string()) << method;
        EXPECT_TRUE(Json::parse(data[method].get<std::string>()).is_object()) << method;
    }
    EXPECT_EQ(Json::parse(data["initTolvek"].get<std::string>()),
              (Json{{"home-dir", dir.path().toStdString()}, {"version", 13}}));
    EXPECT_EQ(Json::parse(data["changeProxy"].get<std::string>()),
              (Json{{"group-name", "g"}, {"proxy-name", "p"}}));
    EXPECT_EQ(Json::parse(data["asyncTestDelay"].get<std::string>()),
              (Json{{"proxy-name", "n"}, {"timeout", 5000}, {"test-url", "https://t.example/"}}));
    EXPECT_TRUE(data["getProxies"].is_null());
}

Json rawConfig(quint16 openPort, quint16 closedPort) {
    return Json{
        {"proxies",
         Json::array(
             {Json{{"name", "open"}, {"type", "ss"}, {"server", "127.0.0.1"}, {"port", openPort}},
              Json{{"name", "closed"},
                   {"type", "ss"},
                   {"server", "127.0.0.1"},
                   {"port", closedPort}}})},
        {"proxy-groups", Json::array({Json{{"name", "Main"},
                                           {"type", "select"},
                                           {"proxies", Json::array({"open", "closed"})}},
                                      Json{{"name", "Auto"},
                                           {"type", "url-test"},
                                           {"proxies", Json::array({"closed"})},
                                           {"url", "https://t.example/"}}})},
        {"proxy-providers",
         Json{{"sub", Json{{"type", "http"}, {"path", "./providers/sub.yaml"}}}}}};
}

TEST_F(CoreControllerTest, theStandInAnswersFromTheConfigurationItWasGiven) {
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost));
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    auto& core = controllerFor();
    SetupParams setup{{}, QStringLiteral("u"), rawConfig(open.serverPort(), closedPort)};
    setup.selectedMap.insert(QStringLiteral("Main"), QStringLiteral("closed"));
    EXPECT_EQ(await(core.sendSetupConfig(setup)), QString());

    Json proxies = await(core.getProxies());
    EXPECT_EQ(proxies["GLOBAL"]["all"].front(), Json("Main"));
    EXPECT_EQ(proxies["Main"]["type"], Json("Selector"));
    EXPECT_EQ(proxies["Auto"]["type"], Json("URLTest"));
    EXPECT_EQ(proxies["Main"]["now"], Json("closed"));

    EXPECT_EQ(await(core.changeProxy({QStringLiteral("Main"), QStringLiteral("open")})), QString());
    EXPECT_EQ(await(core.getProxies())["Main"]["now"], Json("open"));
    EXPECT_FALSE(
        await(core.changeProxy({QStringLiteral("Main"), QStringLiteral("nowhere")})).isEmpty());

    EXPECT_GE(await(core.testDelay(QStringLiteral("u"), QStringLiteral("open"))).value.value_or(-1),
              1);
    EXPECT_EQ(await(core.testDelay(QStringLiteral("u"), QStringLiteral("closed"))).value, -1);

    EXPECT_EQ(await(core.validateConfig(QStringLiteral("mixed-port: 7890\n"))), QString());
    EXPECT_TRUE(await(core.validateConfig(QStringLiteral("a: [1, 2\n")))
                    .startsWith(QStringLiteral("yaml: line")));

    EXPECT_GT(await(core.getTraffic(true)).up, 0);
    const auto providers = await(core.getExternalProviders());
    ASSERT_EQ(providers.size(), 1);
    EXPECT_EQ(providers[0].name, QStringLiteral("sub"));
    EXPECT_EQ(providers[0].path, QStringLiteral("./providers/sub.yaml"));
    EXPECT_EQ(await(core.requestExternalProvider(QStringLiteral("unknown"))), std::nullopt);
    EXPECT_EQ(await(core.updateExternalProvider(QStringLiteral("sub"))), QString());
    EXPECT_TRUE(waitUntil([&] { return eventLog->count(CoreEventType::loaded) == 1; }));
}

TEST_F(CoreControllerTest, logEventsStreamAfterStartLog) {
    auto& core = controllerFor(QStringLiteral("flood=3"));
    core.startLog();
    ASSERT_TRUE(waitUntil([&] { return eventLog->count(CoreEventType::log) >= 3; }));
    EXPECT_EQ(eventLog->events.front().data["Payload"], Json("flood 1"));
    EXPECT_EQ(eventLog->events.front().data["LogLevel"], Json("info"));
}

// Streams of events by count and rate, including as fast as the socket takes them.
TEST_F(CoreControllerTest, theStandInStreamsEventsByCountAndRate) {
    // More lines than the socket buffers at once; the app's queue keeps the newest ones.
    {
        auto& core = controllerFor(QStringLiteral("stream=log:3000"));
        core.startLog();
        ASSERT_TRUE(waitUntil([&] {
            return std::any_of(eventLog->events.begin(), eventLog->events.end(), [](auto& e) {
                return e.data.value("Payload", Json()) == Json("stream 3000");
            });
        }));
    }
    const struct {
        const char* scenario;
        CoreEventType type;
        int count;
    } cases[] = {
        {"stream=request:5:200", CoreEventType::request, 5},
        {"stream=delay:3:0", CoreEventType::delay, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        eventLog->events.clear();
        controllerFor(QString::fromLatin1(c.scenario));
        ASSERT_TRUE(waitUntil([&] { return eventLog->count(c.type) == c.count; }));
        EXPECT_FALSE(waitUntil([&] { return eventLog->count(c.type) > c.count; }, 100));
        const Json& last = eventLog->events.back().data;
        if (c.type == CoreEventType::request)
            EXPECT_EQ(norvane::foundation::fromJson<TrackerInfo>(last).id, "stream-5");
        else
            EXPECT_EQ(norvane::foundation::fromJson<Delay>(last).value, 3);
    }

    // A log stream ends with stopLog.
    eventLog->events.clear();
    auto& core = controllerFor(QStringLiteral("stream=log:100000:50"));
    core.startLog();
    ASSERT_TRUE(waitUntil([&] { return eventLog->count(CoreEventType::log) >= 2; }));
    core.stopLog();
    (void)await(core.getTraffic(true));        // answered after the stop was read
    (void)waitUntil([] { return false; }, 50); // events written before it are delivered
    const int stopped = eventLog->count(CoreEventType::log);
    EXPECT_FALSE(waitUntil([&] { return eventLog->count(CoreEventType::log) > stopped; }, 300));
}

TEST_F(CoreControllerTest, theStandInGivesChosenDelaysRejectionsAndProxies) {
    QTemporaryDir dir;
    const QString proxiesFile = dir.filePath(QStringLiteral("proxies.json"));
    const Json chosen{{"GLOBAL", Json{{"name", "GLOBAL"}, {"type", "Selector"}, {"now", "x"}}}};
    QFile file(proxiesFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(chosen.dump()));
    file.close();

    auto& core = controllerFor(QStringLiteral("test-delay=fast:42,stuck:never;"
                                              "reject=validateConfig:type: *vless;"
                                              "reject=sideLoadExternalProvider:^bad;proxies=") +
                               proxiesFile);
    EXPECT_EQ(await(core.sendSetupConfig(SetupParams{{}, QStringLiteral("u"), rawConfig(1, 2)})),
              QString());

    EXPECT_EQ(await(core.testDelay(QStringLiteral("u"), QStringLiteral("fast"))).value, 42);
    TaskProbe<Delay> stuck(core.testDelay(QStringLiteral("u"), QStringLiteral("stuck")));
    EXPECT_FALSE(waitUntil([&] { return stuck.done(); }, 100));
    clock.advance(6s); // only the client's time-out ends it
    ASSERT_TRUE(stuck.done());
    EXPECT_EQ(stuck.get().value, -1);

    EXPECT_EQ(await(core.validateConfig(QStringLiteral("proxies: [{type: ss}]\n"))), QString());
    EXPECT_EQ(await(core.validateConfig(QStringLiteral("proxies: [{type: vless}]\n"))),
              QStringLiteral("stand-in rule rejected the text: type: *vless"));
    EXPECT_EQ(
        await(core.sideLoadExternalProvider(QStringLiteral("sub"), QStringLiteral("proxies: []"))),
        QString());
    EXPECT_EQ(await(core.sideLoadExternalProvider(QStringLiteral("sub"), QStringLiteral("bad: 1"))),
              QStringLiteral("stand-in rule rejected the text: ^bad"));

    EXPECT_EQ(await(core.getProxies()), chosen);
}

TEST_F(CoreControllerTest, setupConfigSendsTheGeneratedProfileAndARejectionRaises) {
    Profile current = Profile::normal();
    current.id = QStringLiteral("p");
    current.selectedMap.insert(QStringLiteral("Main"), QStringLiteral("b"));
    Config config;
    config.profiles = {current};
    config.currentProfileId = current.id;
    ProfileWorld world(config);
    world.writeProfile(
        current.id,
        QStringLiteral("proxies: [{name: a, type: ss}, {name: b, type: ss}]\n"
                       "proxy-groups: [{name: Main, type: select, proxies: [a, b]}]\n"));
    CoreConfigGenerator generator(world.store);

    auto& core = controllerFor();
    await(core.setupConfigOrThrow(generator, TolvekConfig{}));
    EXPECT_EQ(await(core.getProxies())["Main"]["now"], Json("b")); // the selection travelled along

    auto& rejecting = controllerFor(QStringLiteral("error=setupConfig"));
    try {
        await(rejecting.setupConfigOrThrow(generator, TolvekConfig{}));
        ADD_FAILURE() << "accepted";
    } catch (const CoreConfigException& e) {
        EXPECT_EQ(e.toString(),
                  QStringLiteral("CoreConfigException: stand-in error for setupConfig"));
    }
}

} // namespace
