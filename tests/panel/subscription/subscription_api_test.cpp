/*
 * Follows a subscription answer from a fake panel through SubscriptionService into
 * PanelSubscriptionInfo, and from there into its JSON form, the domain record and the usage kinds.
 * Answers are scripted per route, and the fixture signs in before each case. Failures come back as
 * exception pointers and are told apart by type: PanelApiException from the service,
 * BackendFailure from the repository above it. The last two tests need no panel, as they feed
 * plain records to the usage rule and plain loaders to the repository.
 */
#include "panel/subscription/subscription_api.h"

#include "panel/net/panel_errors.h"
#include "panel_http_fixture.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

// Method and path together are the key under which an answer is scripted; the log of calls is
// asked by path alone.
const QString subscribe = QStringLiteral("GET /api/v1/user/getSubscribe");

// Rethrowing is the way to look at the type behind an exception_ptr. Any type other than E or one
// derived from it gives nullopt, so asserting on the result checks the type as well. The pointer
// must hold an exception, since rethrowing a null one is undefined.
template <typename E> std::optional<E> caught(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

class SubscriptionApiTest : public ::testing::Test {
protected:
    PanelHttpFixture f;
    void SetUp() override {
        f.commit();
        f.signIn();
    }
    std::shared_ptr<SubscriptionService> service() {
        return std::make_shared<SubscriptionService>(
            std::make_shared<SubscriptionApi>(f.service()));
    }
};

} // namespace

TEST_F(SubscriptionApiTest, AFullAnswerTravelsToEveryForm) {
    f.panel.on(subscribe, FakePanel::success(Json::parse(R"({
        "subscribe_url": "https://sub.example/s/abc", "token": "abc",
        "plan": {"name": "Pro", "id": 5, "price": 1200, "transfer_enable": 100},
        "expired_at": 1700000000.7, "u": 100, "d": 20.9, "transfer_enable": 1000,
        "plan_id": 5, "email": "a@b.c", "uuid": "u-1", "device_limit": 3,
        "speed_limit": null, "next_reset_at": 1700086400, "extra": "ignored"})")));
    // Fractions are cut, not rounded: 1700000000.7 becomes 1700000000 and 20.9 becomes 20. A null
    // speed_limit reads as no value.
    const PanelSubscriptionInfo info = await(service()->getSubscription());
    EXPECT_EQ(info.subscribeUrl, QStringLiteral("https://sub.example/s/abc"));
    EXPECT_EQ(info.expiredAt->toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(info.d, 20);
    EXPECT_EQ(info.speedLimit, std::nullopt);
    EXPECT_EQ(info.plan->price, 1200.0);
    EXPECT_TRUE(info.toString().startsWith(u"SubscriptionInfo(subscribeUrl: "));

    const Json written = info.toJson();
    // The answer has 14 keys at the top level. The unknown one, extra, is dropped and speed_limit
    // stays as null, which leaves 13.
    EXPECT_EQ(written.size(), 13u);
    EXPECT_EQ(written["expired_at"], 1700000000);
    EXPECT_TRUE(written["speed_limit"].is_null());
    EXPECT_EQ(written["plan"]["transfer_enable"], 100);
    // The plan in the answer had no description; an unset field is written as null and not left
    // out.
    EXPECT_TRUE(written["plan"]["description"].is_null());
    // The model reads its own written form back unchanged.
    const SubscriptionModel model = SubscriptionModel::fromJson(written);
    EXPECT_EQ(PanelSubscriptionInfo::from(model), info);
    EXPECT_EQ(model.toJson(), written);
    EXPECT_TRUE(model.toString().startsWith(u"SubscriptionModel(subscribeUrl: "));

    const DomainSubscription domain = DomainSubscription::from(info);
    EXPECT_EQ(domain.planId, 5);
    EXPECT_EQ(domain.planName, QStringLiteral("Pro"));
    // This is the record's own transfer_enable of 1000, not the 100 inside the plan.
    EXPECT_EQ(domain.transferLimit, 1000);
    // 100 up plus the 20 that 20.9 was cut to.
    EXPECT_EQ(domain.uploadedBytes + domain.downloadedBytes, 120);
    EXPECT_EQ(domain.deviceLimit, 3);
    const Json domainJson = foundation::toJson(domain);
    EXPECT_EQ(domainJson["planName"], "Pro");
    EXPECT_TRUE(domainJson["speedLimit"].is_null());
    // Here a date is written as text, while the panel's form above keeps it as a number of
    // seconds.
    EXPECT_TRUE(domainJson["expiredAt"].is_string());
    EXPECT_TRUE(foundation::toText(domain).startsWith(u"DomainSubscription(planId: 5"));
    EXPECT_EQ(f.panel.callsTo(QStringLiteral("/api/v1/user/getSubscribe")).first().signatureValid,
              true);
}

// An empty object is a valid answer, unlike the null and the array in the next test. Nothing is
// set, and without a plan id the usage is NoPlan.
TEST_F(SubscriptionApiTest, AnEmptyDataObjectGivesAnEmptyRecord) {
    f.panel.on(subscribe, FakePanel::success(Json::object()));
    const PanelSubscriptionInfo info = await(service()->getSubscription());
    EXPECT_EQ(info, PanelSubscriptionInfo{});
    const DomainSubscription domain = DomainSubscription::from(info);
    EXPECT_EQ(domain, DomainSubscription{});
    EXPECT_EQ(SubscriptionUsage::fromSubscription(info).kind,
              (SubscriptionUsage{SubscriptionUsage::NoPlan{}}).kind);
}

// Types are not converted: the text "12" is no number and the number 7 is no text. Every such
// failure carries the code API_ERROR and the same message prefix.
TEST_F(SubscriptionApiTest, MalformedAnswersFailAsApiErrors) {
    struct Case {
        const char* name;
        HttpAnswer answer;
    };
    // The last row is about 1.7e17 seconds, or 1.7e20 milliseconds, while a signed 64-bit count
    // ends near 9.2e18.
    const Case cases[] = {
        {"no data", FakePanel::success(nullptr)},
        {"data not an object", FakePanel::success(Json::array())},
        {"text where a number belongs", FakePanel::success(Json{{"u", "12"}})},
        {"number where a text belongs", FakePanel::success(Json{{"token", 7}})},
        {"plan not an object", FakePanel::success(Json{{"plan", "Pro"}})},
        // Found by fuzzing: a count of seconds no date-time holds wrapped into another instant.
        {"expiry beyond any date", FakePanel::success(Json{{"expired_at", 170000000700003600LL}})},
    };
    auto s = service();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.panel.on(subscribe, c.answer);
        const auto error = caught<PanelApiException>(errorOf(s->getSubscription()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), QStringLiteral("API_ERROR"));
        EXPECT_TRUE(error->message().startsWith(u"获取订阅信息失败: "))
            << error->message().toStdString();
    }
}

// A failure that the panel itself reports must not get the prefix of the malformed answers. One
// layer up, the repository turns a 500 into a BackendFailure of kind network.
TEST_F(SubscriptionApiTest, PanelFailuresPassUnchangedAndBecomeBackendFailures) {
    f.panel.on(subscribe, FakePanel::expiredToken());
    auto s = service();
    const auto error = caught<PanelApiException>(errorOf(s->getSubscription()));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message().startsWith(u"获取订阅信息失败"));

    // Signs in anew so that the second half does not start from a session the panel has just
    // called expired.
    f.signIn();
    f.panel.on(subscribe, FakePanel::failure(500, QStringLiteral("down")));
    // The loader is left empty because fetchUsage takes its figures from the service.
    SubscriptionRepository repository(s, {});
    const auto failure = caught<BackendFailure>(errorOf(repository.fetchUsage()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), BackendFailure::Kind::network);
}

TEST_F(SubscriptionApiTest, TheRegisteredServicesReadTheRecordOverTheSharedHttpService) {
    // The registry is given the fixture's own HTTP instance, so the services it builds reach the
    // same fake panel. The loader ignores its service and returns fixed text, so the content,
    // unlike the usage, does not come from the panel.
    ServiceRegistry registry;
    registry.registerInstance(f.http);
    registerSubscriptionServices(registry,
                                 [](std::shared_ptr<SubscriptionService>) -> QCoro::Task<QString> {
                                     co_return QStringLiteral("proxies: []");
                                 });
    f.panel.on(subscribe, FakePanel::success({{"plan_id", 5}, {"u", 7}}));
    const PanelSubscriptionInfo info = await(getSubscription(registry));
    EXPECT_EQ(info.planId, 5);
    EXPECT_EQ(info.u, 7);
    const auto repository =
        await(registry.get<PanelServiceProvider<SubscriptionRepository>>()->get());
    EXPECT_EQ(await(repository->fetchSubscriptionContent()).content, "proxies: []");
    // The answer has a plan id but no transfer_enable, which reads as a plan without a limit.
    EXPECT_EQ(await(repository->fetchUsage()), (SubscriptionUsage{SubscriptionUsage::NoLimit{}}));
}

TEST(SubscriptionUsageTest, TheThreeKindsInOrder) {
    using U = SubscriptionUsage;
    struct Case {
        std::optional<qint64> planId, transfer, u, d;
        U expected;
    };
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(1700000000);
    // The plan id is looked at first: without it, even a record with a limit is NoPlan. A plan
    // with no limit is NoLimit. Otherwise used is u plus d with a missing part counted as 0, so
    // 100 and none give 100.
    const Case cases[] = {
        {std::nullopt, 1073741824, 1, 1, {U::NoPlan{}}},
        {5, std::nullopt, 1, 1, {U::NoLimit{}}},
        {5, 1000, 100, std::nullopt, {U::Metered{100, 1000, expiry}}},
        {5, 1000, std::nullopt, std::nullopt, {U::Metered{0, 1000, expiry}}},
    };
    for (const Case& c : cases) {
        PanelSubscriptionInfo info;
        info.planId = c.planId;
        info.transferEnable = c.transfer;
        info.u = c.u;
        info.d = c.d;
        // Set in every row, though only Metered carries it into the result.
        info.expiredAt = expiry;
        EXPECT_EQ(U::fromSubscription(info), c.expected);
    }
}

// The service is null throughout, since these loaders ignore it. An empty text counts as
// malformed, and a BackendFailure thrown by the loader keeps its kind.
TEST(SubscriptionRepositoryTest, TheLoaderDecidesTheContent) {
    auto loaderOf = [](std::function<QString()> body) {
        // The coroutine reads body from the closure and not from its own frame, so the loader has
        // to stay alive until the task has finished.
        return [body](std::shared_ptr<SubscriptionService>) -> QCoro::Task<QString> {
            co_return body();
        };
    };
    SubscriptionRepository good(nullptr, loaderOf([] { return QStringLiteral("proxies: []"); }));
    EXPECT_EQ(await(good.fetchSubscriptionContent()).content, QStringLiteral("proxies: []"));

    SubscriptionRepository empty(nullptr, loaderOf([] { return QString(); }));
    auto failure = caught<BackendFailure>(errorOf(empty.fetchSubscriptionContent()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), BackendFailure::Kind::malformed);

    // The loader's lambda spells out its return type, because a body that only throws would deduce
    // void and not fit std::function<QString()>.
    SubscriptionRepository throwing(
        nullptr, loaderOf([]() -> QString { throw BackendFailure::unauthenticated(); }));
    failure = caught<BackendFailure>(errorOf(throwing.fetchSubscriptionContent()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), BackendFailure::Kind::unauthenticated);
}
