#include "panel/subscription/encrypted_subscription_service.h"

#include "encrypted_road_fixture.h"

#include "support/log_capture.h"
#include "support/task_driver.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

using Answer = EncryptedSubscriptionService::Answer;

// Answers the attempts in turn from a script; a null entry times out.
struct ScriptedAttempts {
    QList<std::function<Answer()>> script;
    QList<QString> agents;
    int calls = 0;

    EncryptedSubscriptionService::Attempt attempt() {
        return [this](QUrl, QString agent) -> QCoro::Task<Answer> {
            agents << agent;
            co_return script.at(std::min<int>(calls++, int(script.size()) - 1))();
        };
    }
};

std::function<Answer()> status(int code, QByteArray body = {}, QList<QByteArray> info = {}) {
    return [=] { return Answer{code, body, info}; };
}
std::function<Answer()> timeout() {
    return []() -> Answer { throw foundation::TimeoutError(QStringLiteral("t")); };
}

} // namespace

TEST(FetchRetryTest, ThreeFailedAttemptsWaitTwoThenFourSeconds) {
    struct Case {
        const char* name;
        std::function<Answer()> answer;
        QString warning, error;
    };
    const Case cases[] = {
        {"status", status(500),
         QStringLiteral("[数据获取] ⚠️ 请求失败，状态码: 500，"),
         QStringLiteral("HTTP请求失败: 500")},
        {"time-out", timeout(), QStringLiteral("[数据获取] ⏰ 请求超时，"),
         QStringLiteral("请求超时")},
        {"oversized", status(200, QByteArray(8388609, 'a')),
         QStringLiteral("[数据获取] ⚠️ 请求异常: AppError，"),
         QStringLiteral("请求异常")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::FakeClock clock;
        ScriptedAttempts attempts{{c.answer}};
        TaggedLogCapture logs;
        EncryptedSubscriptionService service({attempts.attempt(), {}, &clock});
        TaskProbe<FetchOutcome> fetch(service.fetchWithRetry(QUrl(QStringLiteral("https://s/x"))));
        waitUntil([&] { return attempts.calls == 1; });
        clock.advance(1999ms);
        EXPECT_EQ(attempts.calls, 1);
        clock.advance(1ms);
        ASSERT_TRUE(waitUntil([&] { return attempts.calls == 2; }));
        clock.advance(3999ms);
        EXPECT_EQ(attempts.calls, 2);
        clock.advance(1ms);
        ASSERT_TRUE(waitUntil([&] { return fetch.done(); }));
        EXPECT_EQ(attempts.calls, 3);
        EXPECT_EQ(fetch.get(), FetchOutcome::failure(c.error));
        EXPECT_EQ(logs.lines.filter(c.warning + QStringLiteral("2秒后进行第2次重试...")).size(), 1);
        EXPECT_EQ(logs.lines.filter(c.warning + QStringLiteral("4秒后进行第3次重试...")).size(), 1);
    }
}

TEST(FetchRetryTest, ALaterAttemptDeliversTheUnwrappedData) {
    foundation::FakeClock clock;
    ScriptedAttempts attempts{
        {status(502), status(200, R"({"data":"cGF5"})", {"upload=1; expire="})}};
    EncryptedSubscriptionService service(
        {attempts.attempt(), []() -> QCoro::Task<QString> { co_return QStringLiteral("UA/1"); },
         &clock});
    TaskProbe<FetchOutcome> fetch(service.fetchWithRetry(QUrl(QStringLiteral("https://s/x"))));
    waitUntil([&] { return attempts.calls == 1; });
    clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return fetch.done(); }));
    EXPECT_EQ(fetch.get(), (FetchOutcome{true, QStringLiteral("cGF5"),
                                         QStringLiteral("upload=1; expire="), std::nullopt}));
    EXPECT_EQ(attempts.agents, (QList<QString>{QStringLiteral("UA/1"), QStringLiteral("UA/1")}));
}

TEST(FetchRetryTest, BadBodiesAndDoubledHeadersFailTheAttempt) {
    const std::function<Answer()> cases[] = {
        status(200, QByteArray("\xff\xfe", 2)),
        status(200, "ok", {"a=1", "b=2"}),
        status(200, QByteArray(8388609, 'a')),
    };
    for (const auto& answer : cases) {
        foundation::FakeClock clock;
        ScriptedAttempts attempts{{answer}};
        EncryptedSubscriptionService service({attempts.attempt(), {}, &clock});
        TaskProbe<FetchOutcome> fetch(service.fetchWithRetry(QUrl(QStringLiteral("https://s/x"))));
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(1s);
            return fetch.done();
        }));
        EXPECT_EQ(fetch.get(), FetchOutcome::failure(QStringLiteral("请求异常")));
    }
    // Exactly the limit is accepted.
    foundation::FakeClock clock;
    ScriptedAttempts attempts{{status(200, QByteArray(8388608, 'a'))}};
    EncryptedSubscriptionService service({attempts.attempt(), {}, &clock});
    EXPECT_EQ(await(service.fetchWithRetry(QUrl(QStringLiteral("https://s/x")))).data->size(),
              8388608);
}

TEST(FetchRetryTest, ThePlatformAttemptRefusesPlainHttp) {
    const auto error = errorOf(EncryptedSubscriptionService::httpsAttempt(
        QUrl(QStringLiteral("http://s/x")), QStringLiteral("Norvane")));
    EXPECT_TRUE(foundation::describeError(error).contains(u"订阅地址必须使用 https"));
}

namespace {

const QString document = QStringLiteral("proxies:\n  - name: a\n");
const QString plainUrl = QStringLiteral("https://s.example/p/T?flag=norvane");
const QString encryptedUrl = QStringLiteral("https://s.example/e/T?flag=norvane");

} // namespace

TEST(EncryptedRoadTest, TheEncryptedEndpointIsDecryptedWithTheConfiguredKey) {
    RoadFixture f;
    f.bodies[encryptedUrl] = (QStringLiteral(R"({"data":")") +
                              encoded(document, QStringLiteral("cfg")) + QStringLiteral("\"}"))
                                 .toUtf8();
    auto service = f.service();
    EXPECT_EQ(await(service.getSubscription(QStringLiteral("T"), nullptr)),
              (SubscriptionResult{true, document, true}));
    EXPECT_EQ(f.fetched, QStringList{encryptedUrl});
}

TEST(EncryptedRoadTest, WithEncryptionOffThePlainTemplateIsFetchedTwice) {
    RoadFixture f;
    f.enableEncrypt = false;
    f.bodies[plainUrl] = document.toUtf8();
    auto service = f.service();
    EXPECT_EQ(await(service.getSubscription(QStringLiteral("T"), nullptr)),
              (SubscriptionResult{true, document, false}));
    EXPECT_EQ(f.fetched, (QStringList{plainUrl, plainUrl}));
}

TEST(EncryptedRoadTest, NoSourcesOrNoTokenGiveTheFailedResult) {
    RoadFixture f;
    EncryptedSubscriptionService bare({});
    EXPECT_EQ(await(bare.getSubscription(QStringLiteral("T"), nullptr)),
              SubscriptionResult::failed());
    auto service = f.service();
    EXPECT_EQ(await(service.getSubscription(std::nullopt, nullptr)), SubscriptionResult::failed());
    EXPECT_TRUE(f.fetched.isEmpty());
}
