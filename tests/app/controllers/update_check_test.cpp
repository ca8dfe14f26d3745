#include "app/controllers/shell_startup_dialogs.h"
#include "app/controllers/update_check.h"
#include "foundation/state/container_scope.h"
#include "shell/dialogs/dialog_fixture.h"
#include "support/fake_url_opener.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"
#include "support/test_ca.h"

#include <gtest/gtest.h>

using namespace norvane;
using app::UpdateCheckOutcome;
using app::UpdateCheckResult;
using app::UpdateCheckService;
using app::UpdateCheckState;
using test::DialogQml;
using test::HttpAnswer;
using test::ScriptedServer;
using test::TaskProbe;

namespace {

UpdateCheckService serviceFor(std::optional<QString> base, QString runtime = u"x86_64"_qs) {
    return UpdateCheckService({.baseUrl = [base] { return base; },
                               .currentVersion = [] { return u"1.0.0"_qs; },
                               .runtimeDescription = std::move(runtime)});
}

// What one check against the server gives: the result, or the failure's text form.
struct Outcome {
    std::optional<UpdateCheckResult> result;
    QString error;
};
Outcome checkAgainst(UpdateCheckService& service, const QString& base) {
    TaskProbe<UpdateCheckResult> probe(service.checkForUpdate(base));
    EXPECT_TRUE(test::waitUntil([&] { return probe.done(); }));
    if (probe.failed())
        return {std::nullopt, foundation::describeError(probe.error())};
    return {probe.get(), {}};
}

TEST(UpdateCheckService, AsksForThisVersionAndPlatformAndMapsTheAnswer) {
    auto server =
        test::serve({{u"/api/v1/check-update"_qs, HttpAnswer::json(R"({"latest_version":"1.2.0",
                                    "update_available":true,"download_url":"https://d.example/x",
                                    "release_notes":"notes","force_update":true})")}});
    auto service = serviceFor(server->baseUrl().toString(), u"Darwin arm64"_qs);
    const Outcome outcome = checkAgainst(service, server->baseUrl().toString());
    ASSERT_TRUE(outcome.result) << outcome.error.toStdString();
    EXPECT_EQ(*outcome.result, (UpdateCheckResult{.currentVersion = u"1.0.0"_qs,
                                                  .latestVersion = u"1.2.0"_qs,
                                                  .hasUpdate = true,
                                                  .updateUrl = u"https://d.example/x"_qs,
                                                  .releaseNotes = u"notes"_qs,
                                                  .forceUpdate = true}));
    ASSERT_EQ(server->requests().size(), 1);
    const auto& request = server->requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/check-update?version=1.0.0&platform=macos-arm64");
    EXPECT_EQ(request.header("Accept"), "application/json");
}

// Each answer as the check gives it, and what the about page then tells the user.
TEST(UpdateCheckService, AnswersOtherThanOkAreFailuresThatSayTheStatus) {
    struct Case {
        const char* name;
        HttpAnswer answer;
        std::optional<UpdateCheckResult> result;
        QString errorEnd;
        QString message;
    };
    const Case cases[] = {
        {"flag as text is no update",
         HttpAnswer::json(R"({"update_available":"true","latest_version":2})"),
         UpdateCheckResult{.currentVersion = u"1.0.0"_qs, .latestVersion = u"2"_qs},
         {},
         {}},
        {"empty object",
         HttpAnswer::json("{}"),
         UpdateCheckResult{.currentVersion = u"1.0.0"_qs},
         {},
         {}},
        {"503 with its body", HttpAnswer::withStatus(503, "busy"), std::nullopt,
         u"Server returned error status code 503: busy"_qs, u"检查更新失败"_qs},
        {"530 without its body", HttpAnswer::withStatus(530, "origin down"), std::nullopt,
         u"Server returned error status code 530 - Profile updating, please wait..."_qs,
         u"更新服务暂时不可用，请稍后重试"_qs},
        {"not an object", HttpAnswer::json("[1]"), std::nullopt, u"not a JSON object"_qs,
         u"检查更新失败"_qs},
    };
    for (const auto& c : cases) {
        auto server = test::serve({{u"/api/v1/check-update"_qs, c.answer}});
        auto service = serviceFor(server->baseUrl().toString());
        const Outcome outcome = checkAgainst(service, server->baseUrl().toString());
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_TRUE(outcome.error.endsWith(c.errorEnd))
            << c.name << ": " << outcome.error.toStdString();
        if (!c.message.isEmpty())
            EXPECT_EQ(app::updateFailureMessage(outcome.error), c.message) << c.name;
    }
}

TEST(UpdateCheckService, ARefusedConnectionIsToldAsOne) {
    QString base;
    {
        auto gone = test::serve({});
        base = gone->baseUrl().toString();
    }
    auto service = serviceFor(base);
    const Outcome refused = checkAgainst(service, base);
    ASSERT_FALSE(refused.result);
    EXPECT_EQ(app::updateFailureMessage(refused.error), u"无法连接到更新服务器"_qs)
        << refused.error.toStdString();
}

TEST(UpdateCheckService, TrustsOnlyWhatItIsToldToTrust) {
    ScriptedServer server({.certificate = &test::TestCa::shared().server()});
    server.listen().route(u"/api/v1/check-update"_qs,
                          HttpAnswer::json(R"({"update_available":false})"));
    const QString base = server.baseUrl().toString();

    auto untrusting = serviceFor(base);
    const Outcome refused = checkAgainst(untrusting, base);
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(app::updateFailureMessage(refused.error), u"SSL连接失败，请检查网络或稍后重试"_qs)
        << refused.error.toStdString();

    UpdateCheckService trusting({.baseUrl = [base] { return std::optional(base); },
                                 .currentVersion = [] { return u"1.0.0"_qs; },
                                 .tls = test::TestCa::shared().clientConfiguration()});
    EXPECT_TRUE(checkAgainst(trusting, base).result);
}

TEST(UpdateCheckService, AnEndpointThatNeverAnswersTimesOutOnTheClock) {
    foundation::FakeClock clock;
    auto server = test::serve({{u"/api/v1/check-update"_qs, HttpAnswer::stalled()}});
    const QString base = server->baseUrl().toString();
    UpdateCheckService service({.baseUrl = [base] { return std::optional(base); },
                                .currentVersion = [] { return u"1.0.0"_qs; },
                                .clock = &clock});
    TaskProbe<UpdateCheckResult> probe(service.checkForUpdate(base));
    ASSERT_TRUE(test::waitUntil([&] { return server->requests().size() == 1; }));
    clock.advance(UpdateCheckService::connectTimeout - foundation::Micros{1});
    EXPECT_FALSE(probe.done());
    clock.advance(foundation::Micros{1});
    ASSERT_TRUE(test::waitUntil([&] { return probe.done(); }));
    ASSERT_TRUE(probe.failed());
    EXPECT_EQ(app::updateFailureMessage(foundation::describeError(probe.error())),
              u"网络连接超时，请检查网络连接"_qs);
}

TEST(UpdateCheckService, PlatformAndMissingAddress) {
    EXPECT_EQ(serviceFor(u"x"_qs, u"Darwin Kernel 23.1 RELEASE_ARM64_T6000 arm64"_qs).platformTag(),
              u"macos-arm64"_qs);
    EXPECT_EQ(serviceFor(u"x"_qs, u"Darwin Kernel x86_64"_qs).platformTag(), u"macos-x64"_qs);
    for (const std::optional<QString>& base : {std::optional<QString>(), std::optional(QString())})
        EXPECT_THROW((void)serviceFor(base).baseUrl(), foundation::AppError);
}

// A failed check keeps the earlier result and sets the error; the next check clears it.
TEST(UpdateCheckNotifier, KeepsTheLastResultAndOnlyTheLatestError) {
    foundation::ContainerScope scope;
    QList<std::function<UpdateCheckResult()>> answers{
        [] { return UpdateCheckResult{.latestVersion = u"2.0"_qs, .hasUpdate = true}; },
        []() -> UpdateCheckResult {
            throw foundation::AppError(u"X"_qs, u"Server returned error status code 530"_qs);
        },
        [] { return UpdateCheckResult{}; },
    };
    QList<UpdateCheckState> whileChecking;
    app::UpdateCheckNotifier notifier(
        scope, [] { return u"1.0.0"_qs; },
        [&]() -> QCoro::Task<UpdateCheckResult> {
            whileChecking << scope.read(app::updateCheckProvider);
            co_return answers.takeFirst()();
        });
    const auto run = [&] {
        TaskProbe<UpdateCheckState> probe(notifier.check());
        EXPECT_TRUE(probe.done());
        EXPECT_EQ(probe.get(), scope.read(app::updateCheckProvider));
        return probe.get();
    };
    const UpdateCheckState found = run();
    EXPECT_TRUE(found.hasUpdate);
    EXPECT_EQ(found.currentVersion, u"1.0.0"_qs);
    EXPECT_EQ(app::aboutPageOutcome(found).kind, UpdateCheckOutcome::Kind::dialog);

    const UpdateCheckState failed = run();
    EXPECT_FALSE(failed.isChecking);
    EXPECT_TRUE(failed.hasUpdate) << "the earlier result stays";
    EXPECT_EQ(failed.latestVersion, u"2.0"_qs);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(app::aboutPageOutcome(failed).kind, UpdateCheckOutcome::Kind::dialog);

    const UpdateCheckState upToDate = run();
    EXPECT_TRUE(whileChecking.last().isChecking);
    EXPECT_FALSE(whileChecking.last().error) << "a new check clears the earlier error at once";
    EXPECT_FALSE(upToDate.error);
    EXPECT_FALSE(upToDate.latestVersion);
    EXPECT_EQ(app::aboutPageOutcome(upToDate),
              (UpdateCheckOutcome{UpdateCheckOutcome::Kind::upToDate, u"已是最新版本"_qs}));
}

TEST(UpdateCheckMessages, TheFirstMatchingWordChoosesTheMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"Server returned error status code 530 - SSL", "更新服务暂时不可用，请稍后重试"},
        {"SslHandshakeFailedError: SSL handshake failed", "SSL连接失败，请检查网络或稍后重试"},
        {"HandshakeException: x", "SSL连接失败，请检查网络或稍后重试"},
        {"TLSV1_ALERT_INTERNAL_ERROR", "SSL连接失败，请检查网络或稍后重试"},
        {"connect timeout after 15 s", "网络连接超时，请检查网络连接"},
        {"no connection to host", "无法连接到更新服务器"},
        {"Connection refused", "检查更新失败"}, // the search is case-sensitive
        {"Server returned error status code 503: busy", "检查更新失败"},
    };
    for (const auto& [error, message] : cases)
        EXPECT_EQ(app::updateFailureMessage(QString::fromUtf8(error)), QString::fromUtf8(message))
            << error;
    const UpdateCheckState failed{.error = u"connect timeout"_qs};
    EXPECT_EQ(app::aboutPageOutcome(failed).kind, UpdateCheckOutcome::Kind::failed);
}

// The dialog as the user meets it: a forced update cannot be put off or dismissed, and its
// button opens the download and leaves the dialog up; an optional one closes either way.
TEST_F(DialogQml, TheUpdateDialogForcedAndNot) {
    ASSERT_TRUE(load(""));
    test::FakeUrlOpener opener;
    app::ShellStartupDialogs startup(opener);
    const UpdateCheckState forced{.hasUpdate = true,
                                  .currentVersion = u"1.0.0"_qs,
                                  .latestVersion = u"2.0.0"_qs,
                                  .updateUrl = u"https://d.example/app.dmg"_qs,
                                  .forceUpdate = true};
    startup.showUpdate(forced, false);
    ASSERT_TRUE(opened());
    EXPECT_EQ(overlayItem("updateTitle")->property("text").toString(), u"Force update: 2.0.0"_qs);
    EXPECT_FALSE(overlayItem("updateLater")->isVisible());
    clickAt({5, 5});
    key(Qt::Key_Escape);
    (void)dialogs.dismissTop();
    qml.settle();
    ASSERT_TRUE(overlayItem("updateNow")) << "nothing but the update button closes it";
    click(overlayItem("updateNow"));
    ASSERT_TRUE(test::waitUntil([&] { return opener.opened.size() == 1; }));
    EXPECT_EQ(opener.opened.first(), QUrl(u"https://d.example/app.dmg"_qs));
    qml.settle();
    EXPECT_TRUE(overlayItem("updateNow")) << "a forced update stays";
    dialogs.routes().last()->dismiss();
    ASSERT_TRUE(allClosed());

    struct Case {
        const char* press;
        QString url;
        int opens;
    };
    const Case cases[] = {{"updateLater", u"https://d.example/a"_qs, 0},
                          {"updateNow", u"https://d.example/a"_qs, 1},
                          {"updateNow", u"http://d.example/a"_qs, 0}};
    for (const auto& c : cases) {
        opener.opened.clear();
        UpdateCheckState optional = forced;
        optional.forceUpdate = false;
        optional.updateUrl = c.url;
        startup.showUpdate(optional, true);
        ASSERT_TRUE(opened());
        EXPECT_EQ(overlayItem("updateTitle")->property("text").toString(),
                  u"New version found: 2.0.0"_qs);
        click(overlayItem(c.press));
        ASSERT_TRUE(allClosed()) << c.press;
        qml.settle();
        EXPECT_EQ(opener.opened.size(), c.opens) << c.press << " " << c.url.toStdString();
    }
}

} // namespace
