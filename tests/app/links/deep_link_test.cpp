#include "app/links/app_link_service.h"
#include "app/links/profile_link_installer.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "core/core_controller.h"
#include "core/profile_world.h"
#include "core/standin_fixture.h"
#include "panel/subscription/subscription_downloader.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"
#include "support/test_ca.h"
#include "system/link_source.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::app;
using test::await;
using test::LogCapture;
using test::waitUntil;

namespace {

struct LinkCase {
    const char* name;
    const char* link;
    std::optional<QString> url;
};

class InstallConfigLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(InstallConfigLinks, OnlyAnInstallConfigLinkWithAUrlGivesItsDecodedUrl) {
    EXPECT_EQ(AppLinkService::installConfigUrl(QUrl(GetParam().link)), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Links, InstallConfigLinks,
    ::testing::Values(
        LinkCase{"percentEncoded",
                 "orvix://install-config?url=https%3A%2F%2Fsub.example%2Fs%3Ftoken%3Dab%26n%3D1",
                 "https://sub.example/s?token=ab&n=1"},
        LinkCase{"plain", "orvix://install-config?url=https://sub.example/s",
                 "https://sub.example/s"},
        LinkCase{"withoutUrl", "orvix://install-config?name=x", std::nullopt},
        LinkCase{"otherHost", "orvix://open-page?url=https%3A%2F%2Fsub.example", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers the dialog as told and runs the guarded download like the app's safe run.
class FakeLinkUi final : public ProfileLinkUi {
public:
    explicit FakeLinkUi(bool confirm) : confirm(confirm) {}
    QCoro::Task<bool> confirmInstall(QString title, QString url) override {
        asked << title + u' ' + url;
        co_return confirm;
    }
    void popToFirstPage() override { ++pops; }
    QCoro::Task<bool> runWithLoading(std::function<QCoro::Task<>()> action,
                                     QString title) override {
        ++loadingRuns;
        try {
            auto running = action();
            co_await std::move(running);
            co_return true;
        } catch (...) {
            failures << title + QStringLiteral(" ===> ") +
                            foundation::describeError(std::current_exception());
            co_return false;
        }
    }

    bool confirm;
    QStringList asked;
    QStringList failures;
    int pops = 0;
    int loadingRuns = 0;
};

const QByteArray subscriptionYaml =
    "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1080}\n"
    "proxy-groups:\n  - {name: Proxy, type: select, proxies: [a]}\n"
    "rules:\n  - MATCH,Proxy\n";

// A link delivered by the system, through the listener, the dialog and a real download that
// the stand-in core checks, into the profile list.
class DeepLinkTest : public test::StandinTest {
protected:
    void SetUp() override {
        globalState().setConfig(core::Config{});
        globalState().setAppState(AppState::initial(14, Brightness::light));
        server.listen()
            .route("/sub",
                   test::HttpAnswer::ok(subscriptionYaml)
                       .header("subscription-userinfo",
                               "upload=10; download=20; total=1000; expire=1900000000")
                       .header("content-disposition", "attachment; filename=\"my sub.yaml\""))
            .route("/broken", test::HttpAnswer::ok("proxies: ["));
        controller = std::make_unique<core::CoreController>(startedService());
        panel::SubscriptionDownloader::Options options;
        options.validate = [this](QString text) { return controller->validateConfig(text); };
        options.save = [this](core::Profile profile, QString text) {
            return panel::SubscriptionDownloader::saveProfileContent(*controller, store,
                                                                     std::move(profile), text);
        };
        options.factory.assetLoader = [](const QString&) {
            QFile file(test::TestCa::shared().certificatePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return file.readAll();
        };
        options.trust = {panel::CertificatePolicy::pinnedAsset, QStringLiteral("test-ca.pem")};
        downloader = std::make_shared<panel::SubscriptionDownloader>(std::move(options));
    }

    QString subscriptionUrl(const char* path) const {
        return QStringLiteral("https://localhost:%1/%2?token=secret-token")
            .arg(server.port())
            .arg(QLatin1String(path));
    }
    QUrl linkTo(const QString& url) const {
        return QUrl(QStringLiteral("orvix://install-config?url=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(url)));
    }

    // Delivers the link as the system would, before the app listens, and waits for the install.
    void open(const QUrl& link, const std::shared_ptr<FakeLinkUi>& ui) {
        source.deliver(link);
        auto installer = std::make_shared<ProfileLinkInstaller>(world.scope, store, ui, downloader);
        auto done = std::make_shared<std::optional<test::TaskProbe<void>>>();
        links.listen(
            [installer, done](const QString& url) { done->emplace(installer->install(url)); });
        ASSERT_TRUE(waitUntil([&] { return *done && (*done)->done(); }));
        (*done)->get();
    }

    test::ProfileWorld world;
    std::shared_ptr<core::ProfileStore> store{std::shared_ptr<core::ProfileStore>(), &world.store};
    std::unique_ptr<core::CoreController> controller;
    std::shared_ptr<panel::SubscriptionDownloader> downloader;
    system::LinkSource source;
    AppLinkService links{&source};
    test::ScriptedServer server{{.clock = &clock, .certificate = &test::TestCa::shared().server()}};
};

TEST_F(DeepLinkTest,
       ConfirmedThePercentEncodedSubscriptionIsDownloadedAndBecomesTheCurrentProfile) {
    LogCapture log;
    auto ui = std::make_shared<FakeLinkUi>(true);
    open(linkTo(subscriptionUrl("sub")), ui);

    EXPECT_EQ(ui->asked, QStringList{"AddProfile " + subscriptionUrl("sub")});
    ASSERT_EQ(server.requestsTo("/sub").size(), 1);
    EXPECT_EQ(server.requestsTo("/sub")[0].queryItem("token"), "secret-token");
    const auto profiles = world.scope.read(profilesProvider);
    ASSERT_EQ(profiles->size(), 1);
    const core::Profile& added = profiles->at(0);
    EXPECT_EQ(added.label, "my sub.yaml");
    EXPECT_EQ(added.subscriptionInfo, (core::SubscriptionInfo{10, 20, 1000, 1900000000}));
    EXPECT_TRUE(added.lastUpdateDate.has_value());
    EXPECT_EQ(world.scope.read(currentProfileIdProvider), added.id);
    EXPECT_EQ(await(store->readProfileText(added.id)), QString::fromUtf8(subscriptionYaml));
    EXPECT_EQ(world.scope.read(currentPageLabelProvider), PageLabel::profiles);
    EXPECT_EQ(ui->pops, 1);

    EXPECT_TRUE(log.contains("initAppLinksListen"));
    EXPECT_TRUE(log.contains("onAppLink: orvix://install-config"));
    EXPECT_FALSE(log.lines.join('\n').contains("secret-token"))
        << "the link is logged without its query";
}

TEST_F(DeepLinkTest, DeclinedNothingIsDownloadedAndNothingChanges) {
    auto ui = std::make_shared<FakeLinkUi>(false);
    open(linkTo(subscriptionUrl("sub")), ui);
    EXPECT_EQ(ui->asked.size(), 1);
    EXPECT_EQ(server.hits("/sub"), 0);
    EXPECT_TRUE(world.scope.read(profilesProvider)->isEmpty());
    EXPECT_EQ(world.scope.read(currentPageLabelProvider), PageLabel::xboard);
    EXPECT_EQ(ui->loadingRuns, 0);
}

struct FailureCase {
    const char* name;
    const char* path;
    const char* code;
};

class FailedDownloads : public DeepLinkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownloads, AFailureIsShownWithoutTheTokenAndAddsNothing) {
    auto ui = std::make_shared<FakeLinkUi>(true);
    open(linkTo(subscriptionUrl(GetParam().path)), ui);
    ASSERT_EQ(ui->failures.size(), 1);
    EXPECT_TRUE(ui->failures.at(0).startsWith("AddProfile ===> "));
    EXPECT_TRUE(ui->failures.at(0).contains(GetParam().code)) << ui->failures.at(0).toStdString();
    EXPECT_FALSE(ui->failures.at(0).contains("secret-token"));
    EXPECT_TRUE(world.scope.read(profilesProvider)->isEmpty());
    EXPECT_FALSE(world.scope.read(currentProfileIdProvider).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, FailedDownloads,
    ::testing::Values(FailureCase{"notFound", "missing", "SUBSCRIPTION_HTTP_ERROR"},
                      FailureCase{"refusedByTheCore", "broken", "配置验证失败"}),
    [](const auto& info) { return std::string(info.param.name); });

class RefusedLinks : public DeepLinkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedLinks, OnlyHttpsAddressesCanBeAdded) {
    auto ui = std::make_shared<FakeLinkUi>(true);
    open(linkTo(QString::fromLatin1(GetParam())), ui);
    ASSERT_EQ(ui->failures.size(), 1);
    EXPECT_TRUE(ui->failures.at(0).contains("ENDPOINT_SCHEME_NOT_HTTPS"));
    EXPECT_FALSE(ui->failures.at(0).contains("secret-token"));
    EXPECT_TRUE(world.scope.read(profilesProvider)->isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, RefusedLinks,
                         ::testing::Values("file:///etc/passwd",
                                           "http://localhost/sub?token=secret-token"));

TEST(AppLinkServiceTest, ALinkWithoutUrlIsOnlyLoggedAndCancelStopsListening) {
    LogCapture log;
    system::LinkSource source;
    AppLinkService links(&source);
    QStringList handled;
    links.listen([&](const QString& url) { handled << url; });
    source.deliver(QUrl("orvix://install-config?name=x"));
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(log.contains("onAppLink: orvix://install-config"));
    links.cancel();
    source.deliver(QUrl("orvix://install-config?url=https%3A%2F%2Fa.example"));
    EXPECT_TRUE(handled.isEmpty());
    links.listen([&](const QString& url) { handled << url; });
    source.deliver(QUrl("orvix://install-config?url=https%3A%2F%2Fa.example"));
    EXPECT_EQ(handled, QStringList{"https://a.example"});
}

TEST(AppLinkServiceTest, OnlyTheSchemeAndHostOfALinkAreLogged) {
    LogCapture log;
    system::LinkSource source;
    AppLinkService links(&source);
    links.listen([](const QString&) {});
    source.deliver(QUrl("orvix://user:pass@install-config:81/private/path?url=x#part"));
    EXPECT_EQ(log.lines.filter("onAppLink"),
              QStringList{"[APP] onAppLink: orvix://install-config"});
}

} // namespace
