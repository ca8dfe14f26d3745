/*
 * Runs the app's panel client against a demo panel served over TLS on the local machine, and
 * follows a user through sign-in, subscription, orders and tickets. The fixture's constructor
 * starts the panel, seals a configuration that points to it and registers the client's services in
 * a registry. A test then calls connect() to obtain the HTTP service and signIn() to store the
 * token, in that order, before it asks for account data. The panel, the client and the tests share
 * one fake clock, which run() moves along with real time while a request is under way.
 */
#include "core/core_controller.h"
#include "core/profile_yaml.h"
#include "core/standin_fixture.h"
#include "demo_panel.h"
#include "foundation/protection/crypto.h"
#include "panel/commerce/invite_records.h"
#include "panel/net/domain_racing_service.h"
#include "panel/net/domain_status.h"
#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/remote_config_manager.h"
#include "panel/net/xboard_config.h"
#include "panel/net/xboard_http_client_factory.h"
#include "panel/subscription/traffic_api.h"
#include "support/test_ca.h"
#include "support/test_preferences.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace norvane;
using namespace std::chrono_literals;
using demo::DemoPanel;
using panel::Json;
using test::TestCa;

namespace {

// AES-256 needs a key of exactly 32 bytes. The same key seals the configuration, opens it in the
// loader and serves as the module's key.
const QByteArray assetKey("0123456789abcdefghijklmnopqrstuv");
// Only a name: the fixture's asset loader maps it to the certificate file of the test's own
// authority.
const QString caAsset = QStringLiteral("demo-ca.pem");

// Reads the demo configuration from the assets folder and throws if it cannot be opened, so the
// fixture fails at once and not later with an empty configuration.
QString demoConfiguration() {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/../../assets/config/demo.yaml"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo panel configuration is missing");
    return QString::fromUtf8(file.readAll());
}

// The app's panel client over the demo panel, built as the composition root builds it, with the
// demo configuration sealed as the asset and the demo authority pinned; only the port differs
// (the test's panel takes a free one).
class DemoPanelTest : public test::StandinTest {
protected:
    DemoPanelTest() {
        // The configured port is kept before it is set to 0, which lets the system choose a free
        // one. The kept value is needed below to find the address in the configuration text.
        auto options = demo::DemoPanelOptions::fromConfiguration(demoConfiguration());
        fixedPort = options.port;
        options.port = 0;
        options.certificate = &ca.server();
        options.clock = &clock;
        demoPanel = std::make_unique<DemoPanel>(options);

        QString yaml = demoConfiguration();
        // The client must be sent to the port the panel really got, so this has to follow the
        // panel's construction.
        yaml.replace(QStringLiteral("127.0.0.1:%1").arg(fixedPort),
                     QStringLiteral("127.0.0.1:%1").arg(demoPanel->baseUrl().port()));
        // The 16-byte initialisation vector, one AES block, is placed in front of the encrypted
        // text. Its value is fixed, so the sealed bytes are the same on every run with the same
        // port.
        const QByteArray iv(16, '\x07');
        const QByteArray sealed = iv + foundation::encryptAes256Cbc(assetKey, iv, yaml.toUtf8());
        auto loader = std::make_shared<panel::ConfigFileLoader>(panel::ConfigFileLoader::Options{
            [sealed]() -> QCoro::Task<QByteArray> { co_return QByteArray(sealed); },
            [] { return assetKey; }});

        panel::XBoardHttpClientFactoryOptions factory;
        // Any path other than the authority's is opened as it stands. A file that cannot be read
        // throws, so it is not mistaken for an empty asset.
        factory.assetLoader = [this](const QString& path) {
            QFile file(path == caAsset ? ca.certificatePath() : path);
            if (!file.open(QIODevice::ReadOnly))
                throw foundation::AppError(QStringLiteral("ASSET_UNREADABLE"), path);
            return file.readAll();
        };
        factory.clock = &clock;
        // The same pinned authority goes to the configuration fetcher, the domain racing and the
        // panel's HTTP client, since all three have to accept the demo panel's certificate.
        const panel::EndpointTrust trust{panel::CertificatePolicy::pinnedAsset, caAsset};

        auto fetcher = std::make_shared<panel::HttpsBodyFetcher>(
            panel::XBoardHttpClientFactory::tlsFor(trust.policy, trust.assetPath,
                                                   factory.assetLoader),
            &clock);
        panel::PanelModuleEnvironment module;
        module.fetcher = [fetcher](QString url, panel::Millis timeout) {
            return fetcher->fetch(std::move(url), timeout);
        };
        module.store = prefs.provider();
        module.key = [] { return assetKey; };
        module.clock = &clock;
        config = panel::XBoardConfig::create(registry, loader, module);

        panel::DomainRacingService::Options racing;
        racing.userAgents = std::make_shared<panel::UserAgentConfig>(
            panel::UserAgentConfig::fromAsset(config->loader()));
        racing.trust = trust;
        racing.factory = factory;
        // The options take what they need from the configuration before they are moved into the
        // service. After the move they must not be used again.
        panel::DomainRacingService::useConfig(racing, config);
        auto racer = panel::DomainRacingService::create(std::move(racing));

        panel::PanelHttpEnvironment environment;
        // These functions run when the client calls them, not here. Those that capture the fixture
        // read prefs and config at that moment, so both must live as long as the client is in use.
        environment.storage = [this] {
            return panel::xboardStorage(prefs.provider(), prefs.cipher.get());
        };
        environment.networkConfig = [this] {
            return panel::loadNetworkConfig(config->networkConfigLoaders());
        };
        environment.ensureConfig = [this] { return config->ensureInitialized(); };
        environment.race = [racer] { return racer->raceDefaultDomainsOnce(); };
        environment.factory = factory;
        environment.trust = trust;
        environment.clock = &clock;
        panel::registerPanelHttp(*registry, std::move(environment));
    }

    // Runs a task to its end; the fake clock keeps pace with real time (sockets set the pace),
    // so a time-out means what it would in the app.
    template <typename T> T run(QCoro::Task<T>&& task) {
        // Each poll moves the fake clock by the real time passed since the last one: polls at 12
        // and 20 ms advance it by 12 and then by 8. Thirty real seconds without a result end in an
        // exception.
        test::TaskProbe<T> probe(std::move(task));
        QElapsedTimer real;
        real.start();
        qint64 moved = 0;
        if (!test::waitUntil(
                [&] {
                    const qint64 now = real.elapsed();
                    clock.advance(std::chrono::milliseconds(now - moved));
                    moved = now;
                    return probe.done();
                },
                30000))
            throw std::runtime_error("task did not finish in time");
        // A failure of the task comes out here as an exception, which refusal() depends on.
        return probe.get();
    }

    // Leaves the service member alone, so a test stores the result there itself. get, post and
    // signIn go through that member and must not be called before.
    std::shared_ptr<panel::XBoardHttpService> connect() {
        run(registry->get<panel::DomainStatusNotifier>()->checkDomain());
        return run(registry->get<panel::XBoardHttpServiceProvider>()->get());
    }
    Json get(const QString& path) { return run(service->get(path)); }
    Json post(const QString& path, Json body) { return run(service->post(path, std::move(body))); }
    // The panel's message of a refused request.
    QString refusal(const QString& path, Json body) {
        // Only the panel's own refusals are turned into text; other exceptions go on to the test.
        // An accepted request gives a marker, so a comparison with the expected message fails and
        // shows why.
        try {
            post(path, std::move(body));
        } catch (const panel::PanelApiException& error) {
            return error.message();
        }
        return QStringLiteral("(accepted)");
    }
    // Logs in as the demo account and hands the token from the answer to the token manager, the
    // step that the login request alone does not do.
    void signIn() {
        const Json answer =
            post(QStringLiteral("/api/v1/passport/auth/login"),
                 Json{{"email", DemoPanel::email}, {"password", DemoPanel::password}});
        const auto tokens = run(registry->get<panel::TokenManagerProvider>()->get());
        run(tokens->setToken(
            QString::fromStdString(answer["data"]["auth_data"].get<std::string>())));
    }
    // Fetches a link with a network manager of its own, apart from the panel client, with the TLS
    // settings of the test authority. Errors are recorded but do not stop the test, so the caller
    // checks that the text is not empty.
    QString download(const QUrl& url) {
        QNetworkAccessManager network;
        QNetworkRequest request(url);
        request.setSslConfiguration(ca.clientConfiguration());
        QNetworkReply* reply = network.get(request);
        EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
        // Deletion waits for the event loop, so the reply can still be read in the lines below.
        reply->deleteLater();
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        return QString::fromUtf8(reply->readAll());
    }

    // Declared before the panel, which is given a pointer to the server certificate, so the
    // certificate is destroyed after it.
    TestCa ca{QStringLiteral("Demo Panel Test CA")};
    quint16 fixedPort = 0;
    std::unique_ptr<DemoPanel> demoPanel;
    test::TestPreferences prefs;
    std::shared_ptr<panel::ServiceRegistry> registry = std::make_shared<panel::ServiceRegistry>();
    std::shared_ptr<panel::XBoardConfig> config;
    // Null until a test assigns the result of connect().
    std::shared_ptr<panel::XBoardHttpService> service;
};

} // namespace

TEST_F(DemoPanelTest, TheDemoAccountSignsInAndItsSubscriptionRunsOnTheStandinCore) {
    service = connect();
    EXPECT_EQ(service->baseUrl(), demoPanel->baseUrl().toString());

    struct Refused {
        const char* email;
        const char* password;
    };
    // A wrong password and an unknown address must get the same message, so the answer does not
    // tell which of the two was wrong.
    for (const Refused& wrong : {Refused{DemoPanel::email, "not-the-password"},
                                 Refused{"someone@example.com", DemoPanel::password}})
        EXPECT_EQ(refusal(QStringLiteral("/api/v1/passport/auth/login"),
                          Json{{"email", wrong.email}, {"password", wrong.password}}),
                  QStringLiteral("邮箱或密码错误"))
            << wrong.email;

    signIn();
    const Json info = get(QStringLiteral("/api/v1/user/info"));
    EXPECT_EQ(info["data"]["email"], Json(DemoPanel::email));
    EXPECT_TRUE(info["data"]["uuid"].is_string());
    // The traffic page reads the demo's days as they are sent.
    const QList<panel::TrafficLogModel> days =
        panel::TrafficApi::readTrafficLog(get(QStringLiteral("/api/v1/user/stat/getTrafficLog")));
    // An ASSERT, because front() on an empty list is not allowed.
    ASSERT_GE(days.size(), 7);
    EXPECT_TRUE(days.front().recordAt && days.front().serverRate);
    // So does the invite page its codes (a code's status is a boolean).
    const panel::InviteInfo invites =
        panel::InviteInfo::fromJson(get(QStringLiteral("/api/v1/user/invite/fetch"))["data"]);
    EXPECT_FALSE(invites.codes.isEmpty());

    const Json subscription = get(QStringLiteral("/api/v1/user/getSubscribe"));
    const QUrl link(
        QString::fromStdString(subscription["data"]["subscribe_url"].get<std::string>()));
    // The link must carry the port the panel got at start, not the one in the configuration, or
    // the download below would go to the wrong place.
    EXPECT_EQ(link.port(), demoPanel->baseUrl().port());
    const QString document = download(link);
    ASSERT_FALSE(document.isEmpty());

    auto& core = startedService();
    core::CoreController controller(core);
    EXPECT_EQ(run(controller.validateConfig(document)), QString());
    // The YAML document is turned into JSON, placed under one key and sent as dumped text, so the
    // core receives a JSON string and not an object.
    const Json setup{{"raw-config", core::parseProfileYaml(document.toUtf8())}};
    EXPECT_EQ(run(core.invoke(core::ActionMethod::setupConfig, Json(setup.dump()))), Json(""));
    const Json proxies = run(controller.getProxies());
    ASSERT_TRUE(proxies.contains("Proxy"));
    EXPECT_EQ(proxies["Proxy"]["type"], Json("Selector"));
    EXPECT_EQ(proxies["Auto"]["type"], Json("URLTest"));
    EXPECT_GE(proxies["Auto"]["all"].size(), 24u);
    // The selector starts on the automatic group, so the user has a working choice without picking
    // a server.
    EXPECT_EQ(proxies["Proxy"]["now"], Json("Auto"));
}

TEST_F(DemoPanelTest, WhatTheUserDoesLastsForTheRun) {
    service = connect();
    signIn();
    // Both helpers ask the panel anew on each call, so they show its present state and not a
    // remembered answer.
    const auto balance = [this] {
        return get(QStringLiteral("/api/v1/user/info"))["data"]["balance"].get<qint64>();
    };
    const auto status = [this](const std::string& trade) {
        return get(QStringLiteral("/api/v1/user/order/detail?trade_no=") +
                   QString::fromStdString(trade))["data"]["status"]
            .get<int>();
    };
    const qint64 start = balance();

    // The balance pays a plan it covers at once.
    const std::string cheap =
        post(QStringLiteral("/api/v1/user/order/save"),
             Json{{"plan_id", 1}, {"period", "month_price"}, {"coupon_code", nullptr}})["data"]
            .get<std::string>();
    // The new order heads the list and stays at status 0 until checkout; a paid one has status 3.
    const Json orders = get(QStringLiteral("/api/v1/user/order/fetch"))["data"];
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.front()["trade_no"], Json(cheap));
    EXPECT_EQ(orders.front()["status"], Json(0));
    const Json paid = post(QStringLiteral("/api/v1/user/order/checkout"),
                           Json{{"trade_no", cheap}, {"method", "1"}});
    // Type -1 marks an order settled at once from the balance. The external method further down
    // answers with 1 and leaves the order open.
    EXPECT_EQ(paid["data"]["type"], Json(-1));
    EXPECT_EQ(status(cheap), 3);
    EXPECT_EQ(balance(), start - 1500);

    // A price above the balance needs the external method, which reports it paid after its wait.
    const std::string dear =
        post(QStringLiteral("/api/v1/user/order/save"),
             Json{{"plan_id", 3}, {"period", "year_price"}, {"coupon_code", "DEMO10"}})["data"]
            .get<std::string>();
    // An unpaid order blocks a new one. The first order did not, as it was already paid when this
    // one was saved.
    EXPECT_EQ(refusal(QStringLiteral("/api/v1/user/order/save"),
                      Json{{"plan_id", 1}, {"period", "month_price"}, {"coupon_code", nullptr}}),
              QStringLiteral("您有未付款或开通中的订单，请稍后再试或将其取消"));
    // The refused checkout must leave the order open, since the same trade number is paid by the
    // other method next.
    EXPECT_EQ(refusal(QStringLiteral("/api/v1/user/order/checkout"),
                      Json{{"trade_no", dear}, {"method", "1"}}),
              QStringLiteral("余额不足，请选择其他支付方式"));
    const Json external = post(QStringLiteral("/api/v1/user/order/checkout"),
                               Json{{"trade_no", dear}, {"method", "2"}});
    EXPECT_EQ(external["data"]["type"], Json(1));
    // Each request also moves the shared clock by the real time it takes, so this holds only while
    // the requests since checkout take less than paymentWait in all.
    EXPECT_EQ(status(dear), 0);
    clock.advance(DemoPanel::paymentWait);
    EXPECT_EQ(status(dear), 3);
    // The first order left start - 1500, and that rest is gone too once the second is paid.
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(get(QStringLiteral("/api/v1/user/getSubscribe"))["data"]["plan_id"], Json(3));

    // A ticket, its reply, and no reply once it is closed.
    const Json opened =
        post(QStringLiteral("/api/v1/user/ticket/save"),
             Json{{"subject", "在线客服支持"}, {"message", "Hello"}, {"level", 0}})["data"];
    const int id = opened["id"].get<int>();
    // The list puts the newest ticket first, as the order list does.
    EXPECT_EQ(get(QStringLiteral("/api/v1/user/ticket/fetch"))["data"].front()["id"], Json(id));
    post(QStringLiteral("/api/v1/user/ticket/reply"),
         Json{{"id", id}, {"message", "Still there?"}});
    const Json thread =
        get(QStringLiteral("/api/v1/user/ticket/fetch?id=%1").arg(id))["data"]["messages"];
    bool replied = false;
    // Looks for the user's own message anywhere in the thread, so neither its place nor other
    // messages in the thread matter.
    for (const Json& message : thread)
        replied = replied ||
                  (message["is_me"] == Json(true) && message["message"] == Json("Still there?"));
    EXPECT_TRUE(replied);
    post(QStringLiteral("/api/v1/user/ticket/close"), Json{{"id", id}});
    // The same call was accepted before the ticket was closed, so closing it is what brings the
    // refusal.
    EXPECT_EQ(refusal(QStringLiteral("/api/v1/user/ticket/reply"),
                      Json{{"id", id}, {"message", "again"}}),
              QStringLiteral("工单已关闭，无法回复"));
}
