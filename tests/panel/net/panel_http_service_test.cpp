/*
 * Runs the panel HTTP service against a fake panel over real connections, from the request a
 * caller makes to the error it gets back. A request passes through a chain of interceptors that
 * add the token, sign and encrypt; the fake panel records both the raw call and what it could
 * decrypt, so the tests compare the two. An endpoint must be committed before a service can be
 * built, and the service is then shared until another endpoint is committed or the provider is
 * invalidated. Failures are checked as panel errors and as the BackendFailure kind that follows
 * from them.
 */
#include "panel/net/xboard_interceptors.h"
#include "panel_http_fixture.h"
#include "support/log_capture.h"
#include "support/socks5_proxy.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace std::chrono_literals;
using norvane::foundation::describeError;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::errorOf;
using norvane::test::FakePanel;
using norvane::test::HttpAnswer;
using norvane::test::PanelHttpFixture;
using norvane::test::Socks5Proxy;
using norvane::test::spinUntil;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;
using norvane::test::TestCa;
using norvane::test::waitUntil;

namespace {

// The three paths are treated differently: login is public and goes out without a token, info
// needs the token, and subscribe needs the token and is signed as well.
const QString login = QStringLiteral("/api/v1/passport/auth/login");
const QString info = QStringLiteral("/api/v1/user/info");
const QString subscribe = QStringLiteral("/api/v1/user/getSubscribe");

Json object(const char* text) {
    return Json::parse(text);
}

// Rethrows the error to find out its type and copies it into `holder`; the result points into
// `holder`, which must therefore outlive it. Returns null when the type does not match, provided
// `holder` was empty at the start. `error` must not be null, because std::rethrow_exception needs
// an exception. With a base type as E, just the base part is copied, which is enough for its code
// and message.
template <typename E> const E* as(const std::exception_ptr& error, std::optional<E>& holder) {
    try {
        std::rethrow_exception(error);
    } catch (const E& caught) {
        holder.emplace(caught);
    } catch (...) {
    }
    return holder ? &*holder : nullptr;
}

// Commits the endpoint before each test body, since a service cannot be built without one. Tests
// that need none, or want a clock or settings in place first, create their own PanelHttpFixture.
class PanelHttpServiceTest : public ::testing::Test {
protected:
    PanelHttpFixture f;
    void SetUp() override { f.commit(); }
};

} // namespace

TEST_F(PanelHttpServiceTest, SignInArrivesEncryptedAtTheDigestPathWithoutAToken) {
    f.signIn(); // a stored token must not reach a public path
    const Json answer = await(f.service()->post(
        login, Json{{"email", "user@example.com"}, {"password", "correct-horse"}}));

    ASSERT_EQ(f.panel.calls().size(), 1);
    const auto& call = f.panel.calls().first();
    // The wire shows a digest in place of the path, so the call is looked up by that digest.
    EXPECT_EQ(call.raw.path, f.panel.digestOf(login));
    EXPECT_TRUE(call.decrypted);
    EXPECT_FALSE(call.raw.header("x-salt").isEmpty());
    // The encrypted body travels as plain text; the type of the content inside it is named in a
    // header of its own.
    EXPECT_EQ(call.raw.header("content-type"), "text/plain");
    EXPECT_EQ(call.raw.header("x-origin-content-type"), "application/json");
    EXPECT_EQ(call.raw.header("user-agent"), "Norvane/1.0 test");
    EXPECT_TRUE(call.authorization.isEmpty());
    EXPECT_FALSE(call.raw.body.contains("correct-horse"));
    EXPECT_EQ(call.body, (Json{{"email", "user@example.com"}, {"password", "correct-horse"}}));
    // This request has no query to encrypt, so no `q` item is added.
    EXPECT_FALSE(call.raw.query.hasQueryItem(QStringLiteral("q")));

    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["data"]["auth_data"], "Bearer tok-4f1c2a");
    EXPECT_EQ(answer["total"], nullptr);
}

TEST_F(PanelHttpServiceTest, UserRequestsCarryTheBearerTokenAndTheirQueryEncrypted) {
    // Sends the decrypted parameters back as the answer, which lets the test compare what the
    // panel understood with what the caller wrote.
    f.panel.on(
        QStringLiteral("GET /api/v1/user/stat/getTrafficLog"),
        [](const norvane::test::PanelCall& call) { return FakePanel::success(call.params); });
    // Signed out: the panel answers a user path with 403.
    EXPECT_NE(errorOf(f.service()->get(info)), nullptr);
    f.signIn();
    // The query is decoded before it is encrypted: `%2F` arrives as a slash, while the plus sign
    // stays a plus and does not become a space.
    const Json answer = await(
        f.service()->get(QStringLiteral("/api/v1/user/stat/getTrafficLog?page=2&note=a+b%2Fc")));
    const auto call = f.panel.callsTo(QStringLiteral("/api/v1/user/stat/getTrafficLog")).first();
    EXPECT_EQ(call.authorization, "Bearer tok-4f1c2a");
    EXPECT_TRUE(call.decrypted);
    // Two parameters were given, but one item is visible on the wire.
    EXPECT_EQ(call.raw.query.queryItems().size(), 1);
    EXPECT_EQ(answer["data"], (Json{{"page", "2"}, {"note", "a+b/c"}}));
}

TEST_F(PanelHttpServiceTest, TheSubscriptionRequestIsSignedOverItsPlainPath) {
    f.signIn();
    f.panel.on(QStringLiteral("GET ") + subscribe,
               FakePanel::success(Json{{"subscribe_url", "https://sub.example/s/abc"}}));
    const Json answer = await(f.service()->get(subscribe));
    EXPECT_EQ(answer["data"]["subscribe_url"], "https://sub.example/s/abc");
    const auto call = f.panel.callsTo(subscribe).first();
    EXPECT_EQ(call.signatureValid, true);
    EXPECT_TRUE(call.decrypted);
    EXPECT_EQ(call.raw.header("x-timestamp").size(), 10);
    // Fetching the subscription makes no request for the user information on the side.
    EXPECT_TRUE(f.panel.callsTo(info).isEmpty());

    // Signed with another secret the panel refuses it.
    f.network.signingSecret = QStringLiteral("another-secret");
    // The service is shared while the endpoint stands, so the changed secret takes effect once a
    // new service has been built from the network settings.
    f.http->invalidate();
    EXPECT_NE(errorOf(f.service()->get(subscribe)), nullptr);
    // The earlier, valid call is still recorded, hence last().
    EXPECT_EQ(f.panel.callsTo(subscribe).last().signatureValid, false);
}

TEST_F(PanelHttpServiceTest, ABurstOfRejectedTokensClearsTheTokenOnce) {
    f.signIn();
    auto tokens = f.tokenManager();
    QList<AuthState> told;
    // Listening starts before the requests do; otherwise the change of state could be missed.
    auto watching = tokens->stateFeed().listen([&](const AuthState& state) { told << state; });
    f.panel.on(QStringLiteral("GET ") + info,
               HttpAnswer::withStatus(401, R"({"message":"Unauthenticated."})"));
    f.panel.on(QStringLiteral("GET ") + subscribe, FakePanel::expiredToken());
    auto service = f.service();
    // The three requests are started before any is waited for, so their rejections can overlap.
    TaskProbe<Json> a(service->get(info));
    TaskProbe<Json> b(service->get(subscribe));
    TaskProbe<Json> c(service->get(info));
    ASSERT_TRUE(waitUntil([&] { return a.done() && b.done() && c.done(); }));
    // The token is cleared apart from the requests, so their end does not mean that the clear has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return tokens->state() == AuthState::unauthenticated; }));
    // Three rejections, one change of state: listeners must not be told to sign out repeatedly.
    EXPECT_EQ(told, QList<AuthState>{AuthState::unauthenticated});
    EXPECT_FALSE(await(tokens->hasToken()));
    EXPECT_EQ(f.panel.calls().size(), 3); // neither is resent
    // The three first requests shared one key derivation.
    const auto encrypt =
        std::dynamic_pointer_cast<EncryptInterceptor>(service->client().interceptors().at(2));
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->derivations(), 1);

    std::optional<XBoardAuthException> auth;
    ASSERT_NE(as(a.error(), auth), nullptr);
    EXPECT_EQ(auth->message(), QStringLiteral("Unauthenticated."));
    EXPECT_EQ(BackendFailure::fromError(a.error()).kind(), BackendFailure::Kind::unauthenticated);
    // The 403 stays a general API error, unlike the 401 above, yet both end in the same failure
    // kind and both clear the token.
    std::optional<PanelApiException> rejected;
    ASSERT_NE(as(b.error(), rejected), nullptr);
    EXPECT_EQ(rejected->code(), QStringLiteral("API_ERROR"));
    EXPECT_EQ(rejected->detailsStatus(), 403);
    EXPECT_EQ(BackendFailure::fromError(b.error()).kind(), BackendFailure::Kind::unauthenticated);
    // Joins a deletion still under way, so none is left running past the test.
    await(tokens->clearToken());
}

TEST_F(PanelHttpServiceTest, AGetOn503IsSentOnceMoreFreshlyEncryptedAndAPostIsNot) {
    f.signIn();
    // The answers are used up in order: the first attempt gets the 503 and the resend gets the
    // data.
    f.panel.on(QStringLiteral("GET ") + info,
               QList<HttpAnswer>{HttpAnswer::withStatus(503), FakePanel::success(Json{{"id", 7}})});
    EXPECT_EQ(await(f.service()->get(info))["data"]["id"], 7);
    const auto calls = f.panel.callsTo(info);
    ASSERT_EQ(calls.size(), 2);
    // Different salts show that the resend was encrypted anew and is not a copy of the first
    // request's bytes.
    EXPECT_NE(calls[0].raw.header("x-salt"), calls[1].raw.header("x-salt"));
    EXPECT_EQ(calls[1].authorization, "Bearer tok-4f1c2a");

    // A single answer serves both attempts. After the second 503 the caller gets that status, with
    // the body as the message.
    f.panel.on(QStringLiteral("GET ") + info, HttpAnswer::withStatus(503, "busy"));
    const auto twice = errorOf(f.service()->get(info));
    std::optional<XBoardNetworkException> network;
    ASSERT_NE(as(twice, network), nullptr);
    EXPECT_EQ(network->statusCode(), 503);
    EXPECT_EQ(network->message(), QStringLiteral("busy"));
    // Two calls from the first request and two from this one; there is no third attempt.
    EXPECT_EQ(f.panel.callsTo(info).size(), 4);

    // A connection closed without an answer is resent as well.
    f.panel.on(QStringLiteral("GET ") + info,
               QList<HttpAnswer>{HttpAnswer::dropped(), FakePanel::success(Json{{"id", 8}})});
    EXPECT_EQ(await(f.service()->get(info))["data"]["id"], 8);

    // A POST is sent once, because a resend could carry out the same change twice.
    const QString change = QStringLiteral("/api/v1/user/changePassword");
    f.panel.on(QStringLiteral("POST ") + change, HttpAnswer::withStatus(503));
    EXPECT_NE(errorOf(f.service()->post(change, Json::object())), nullptr);
    EXPECT_EQ(f.panel.callsTo(change).size(), 1);
}

TEST_F(PanelHttpServiceTest, AnswersAreNormalisedAndFailedAnswersGiveReadableMessages) {
    // Nobody signs in here, so the panel has to answer without a token.
    f.panel.requireToken(false);
    const QString text200(200, u'x');
    // A row with `normalised` expects a successful answer; the others expect an error. An object
    // with a `status` gains `success`, which is true for "success", and gets null for a missing
    // message, data or total; further keys are kept. An object that already has `success` stays as
    // it is. Whatever is no object, such as an array or text that does not parse, becomes the
    // `data` of a successful answer.
    const struct {
        const char* name;
        HttpAnswer answer;
        std::optional<Json> normalised; // success
        const char* code;               // failure
        const char* message;
        std::optional<int> status;
        BackendFailure::Kind kind = BackendFailure::Kind::service;
    } cases[] = {
        {"envelope",
         FakePanel::success(Json{{"a", 1}}, QStringLiteral("ok")),
         object(
             R"({"success":true,"status":"success","message":"ok","data":{"a":1},"total":null,"error":null})"),
         "",
         "",
         {}},
        {"fail status in a 200",
         HttpAnswer::json(R"({"status":"fail","message":"no"})"),
         object(R"({"success":false,"status":"fail","message":"no","data":null,"total":null})"),
         "",
         "",
         {}},
        {"keys beside the envelope",
         HttpAnswer::json(R"({"status":"success","type":-1,"data":true,"extra":{"k":1}})"),
         object(
             R"({"success":true,"status":"success","message":null,"data":true,"total":null,"type":-1,"extra":{"k":1}})"),
         "",
         "",
         {}},
        {"bare array",
         HttpAnswer::json("[1,2]"),
         object(R"({"success":true,"data":[1,2]})"),
         "",
         "",
         {}},
        {"success key kept",
         HttpAnswer::json(R"({"success":false,"data":3})"),
         object(R"({"success":false,"data":3})"),
         "",
         "",
         {}},
        {"obfuscated",
         f.panel.obfuscated(FakePanel::success(Json{{"b", 2}})),
         object(
             R"({"success":true,"status":"success","message":"操作成功","data":{"b":2},"total":null,"error":null})"),
         "",
         "",
         {}},
        {"malformed JSON",
         HttpAnswer::json("{not json"),
         object(R"({"success":true,"data":"{not json"})"),
         "",
         "",
         {}},
        {"422 without status",
         FakePanel::validation(QStringLiteral("邮箱格式不正确"),
                               Json{{"email", Json::array({"邮箱格式不正确"})}}),
         {},
         "API_ERROR",
         "邮箱格式不正确",
         422},
        {"400 fail envelope",
         FakePanel::failure(400, QStringLiteral("参数错误")),
         {},
         "API_ERROR",
         "参数错误",
         400},
        {"error object",
         HttpAnswer::withStatus(400, R"({"error":{"x":1}})"),
         {},
         "API_ERROR",
         R"({"x":1})",
         400},
        {"500 empty",
         HttpAnswer::withStatus(500),
         {},
         "NETWORK_ERROR",
         "请求失败 (状态码: 500)",
         500,
         BackendFailure::Kind::network},
        {"201 characters",
         HttpAnswer::withStatus(500, QByteArray(201, 'y')),
         {},
         "NETWORK_ERROR",
         "",
         500,
         BackendFailure::Kind::network},
        {"200 characters",
         HttpAnswer::withStatus(500, text200.toLatin1()),
         {},
         "NETWORK_ERROR",
         "",
         500,
         BackendFailure::Kind::network},
    };
    for (const auto& c : cases) {
        // Replaces the answer of the row before, so the rows can share one path.
        f.panel.on(QStringLiteral("GET ") + info, c.answer);
        auto service = f.service();
        if (c.normalised) {
            EXPECT_EQ(await(service->get(info)), *c.normalised) << c.name;
            continue;
        }
        const auto error = errorOf(service->get(info));
        std::optional<PanelApiException> panelError;
        ASSERT_NE(as(error, panelError), nullptr) << c.name;
        EXPECT_EQ(panelError->code(), QString::fromUtf8(c.code)) << c.name;
        QString expected = QString::fromUtf8(c.message);
        // The limit is 200 characters: a body of 201 is cut to 200 and marked, and a body of
        // exactly 200 is passed on whole. These two texts are built here because they are too long
        // for the table.
        if (QByteArray(c.name) == "201 characters")
            expected = QString(200, u'y') + QStringLiteral("... (truncated)");
        if (QByteArray(c.name) == "200 characters")
            expected = text200;
        EXPECT_EQ(panelError->message(), expected) << c.name;
        EXPECT_EQ(BackendFailure::fromError(error).kind(), c.kind) << c.name;
        // The other kinds carry no service message to compare.
        if (c.kind == BackendFailure::Kind::service) {
            EXPECT_EQ(BackendFailure::fromError(error).serviceMessage(), expected) << c.name;
        }
    }
}

TEST_F(PanelHttpServiceTest, AnUntrustedCertificateFailsWithoutAResend) {
    f.signIn();
    // The same address, but checked against the system's authorities, which do not include the
    // test authority, so the handshake has to fail.
    EndpointSnapshot system = f.snapshotFor(f.panel.baseUrl());
    system.certificatePolicy = CertificatePolicy::systemTrust;
    system.certificateAssetPath.reset();
    system.baseUri.setPath(QStringLiteral("/"));
    ASSERT_TRUE(f.endpoint->commit(system)); // another certificate check: another endpoint
    const auto error = errorOf(f.service()->get(info));
    std::optional<XBoardNetworkException> network;
    ASSERT_NE(as(error, network), nullptr) << describeError(error).toStdString();
    // The connection failed before any HTTP answer, so there is no status to report.
    EXPECT_FALSE(network->statusCode().has_value());
    EXPECT_TRUE(f.panel.calls().isEmpty());
    // One failed handshake means one attempt. A GET is resent after a dropped connection, but a
    // certificate that was refused would be refused again.
    EXPECT_EQ(f.panel.server().failedHandshakes(), 1);
}

TEST_F(PanelHttpServiceTest, ANewCommitDisposesTheServiceItReplaces) {
    f.signIn();
    // An answer that never comes keeps the request open, so there is something to abort when the
    // endpoint changes.
    f.panel.on(QStringLiteral("GET ") + info, HttpAnswer::stalled());
    auto first = f.service();
    EXPECT_EQ(f.service(), first); // shared while the endpoint stands
    TaskProbe<Json> open(first->get(info));
    // The request must have reached the panel before the endpoint changes, or the test would not
    // show an open request being aborted.
    ASSERT_TRUE(waitUntil([&] { return f.panel.server().pendingAnswers() == 1; }));

    FakePanel other;
    f.endpoint->commit(f.snapshotFor(other.baseUrl()));
    // No wait comes before this check: the commit itself disposes the old service, so nobody can
    // go on using it for the old endpoint.
    EXPECT_TRUE(first->isDisposed());
    ASSERT_TRUE(waitUntil([&] { return open.done(); }));
    EXPECT_TRUE(open.failed()); // the open request was aborted
    EXPECT_NE(errorOf(first->get(info)), nullptr);

    auto second = f.service();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->baseUrl(), other.baseUrl().toString());
    // Disposing a second time changes nothing: the commit has closed the client already, and the
    // count stays at 1.
    first->dispose();
    EXPECT_EQ(first->client().closeCount(), 1);
    EXPECT_EQ(await(second->post(login, Json{{"email", "user@example.com"},
                                             {"password", "correct-horse"}}))["success"],
              true);
}

TEST(PanelHttpServiceBuildTest, ABuildWithoutACommittedEndpointOrSecretsFails) {
    // No endpoint has been committed at this point, so the first get() has nothing to build a
    // service for.
    PanelHttpFixture f;
    std::optional<XBoardHttpServiceNotReadyException> notReady;
    ASSERT_NE(as(errorOf(f.http->get()), notReady), nullptr);
    EXPECT_EQ(notReady->code(), QStringLiteral("XB_ENDPOINT_NOT_READY"));

    // The scheme is checked in two places, at the commit and in the client factory, so a snapshot
    // that never went through a commit is refused as well.
    EndpointSnapshot plain = f.snapshotFor(f.panel.baseUrl());
    plain.baseUri.setScheme(QStringLiteral("http"));
    EXPECT_THROW(f.endpoint->commit(plain), EndpointValidationException);
    EXPECT_THROW((void)XBoardHttpClientFactory::create(f.factoryOptions(), plain),
                 EndpointValidationException);
    EXPECT_EQ(f.panel.server().connections(), 0);
}

TEST(PanelHttpTimeoutTest, AStalledAnswerTimesOutOnTheClockAndIsResentOnce) {
    // The clock is declared before the fixture and so outlives it; the fixture's destructor still
    // clears the token while the clock is in place.
    FakeClock clock;
    norvane::foundation::Clock::Override use{clock};
    PanelHttpFixture f(&clock);
    f.commit();
    f.signIn();
    f.panel.on(QStringLiteral("GET ") + info, HttpAnswer::stalled());
    auto service = f.service();
    TaskProbe<Json> probe(service->get(info));
    // Key derivation pauses on the clock, so the clock has to move for the request to go out at
    // all. These steps are 1 ms each and take little from the time-out measured next.
    ASSERT_TRUE(spinUntil(clock, [&] { return f.panel.server().pendingAnswers() == 1; }));
    clock.advance(29s);
    EXPECT_FALSE(probe.done());
    clock.advance(2s); // the receive time-out: resent at once
    ASSERT_TRUE(spinUntil(clock, [&] { return f.panel.callsTo(info).size() == 2; }));
    EXPECT_FALSE(probe.done());
    // The resend has a time-out of its own. When that passes too, the caller gets the error, and
    // the call count stays at 2.
    clock.advance(31s);
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    std::optional<XBoardNetworkException> network;
    ASSERT_NE(as(probe.error(), network), nullptr);
    EXPECT_FALSE(network->statusCode().has_value());
    EXPECT_EQ(f.panel.callsTo(info).size(), 2);
}

TEST(PanelHttpProxyTest, AnEndpointReachedThroughAProxyIsCalledThroughIt) {
    PanelHttpFixture f;
    Socks5Proxy proxy;
    // The proxy has to listen first, because its port goes into the address below.
    proxy.listen().requireCredentials(QStringLiteral("alice"), QStringLiteral("s3cret"));
    EndpointSnapshot viaProxy = f.snapshotFor(f.panel.baseUrl());
    viaProxy.useProxy = true;
    viaProxy.proxyUri = QUrl(QStringLiteral("socks5://127.0.0.1:%1").arg(proxy.port()));
    // The credentials are held apart from the proxy address, and the endpoint's text form must not
    // show the password, since such text can end up in logs.
    viaProxy.proxyCredentials = ProxyCredentials{QStringLiteral("alice"), QStringLiteral("s3cret")};
    f.endpoint->commit(viaProxy);
    EXPECT_FALSE(f.endpoint->current()->toString().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(await(f.service()->post(login, Json{{"email", "user@example.com"},
                                                  {"password", "correct-horse"}}))["success"],
              true);
    // One relay shows that the request went through the proxy and did not reach the panel
    // directly.
    ASSERT_EQ(proxy.relays().size(), 1u);
    EXPECT_EQ(proxy.relays().front().user, QStringLiteral("alice"));
}

TEST(ApiResponseTest, ReadsTheNormalisedAnswerAndRefusesWrongTypes) {
    // Would throw on null, so the rows without data also show that the converter is not called for
    // a null or missing value.
    const auto toInt = [](const Json& value) { return value.get<int>(); };
    // `success` decides when present, with null read as false; without it, `status` decides. With
    // neither, the answer is unsuccessful but its data is still read, as for {"data":5}. Values of
    // the wrong type are refused, not converted.
    const struct {
        const char* answer;
        bool success;
        std::optional<int> data;
        bool refused;
    } cases[] = {
        {R"({"success":true,"data":3})", true, 3, false},
        {R"({"success":null,"data":null})", false, std::nullopt, false},
        {R"({"status":"success","data":4})", true, 4, false},
        {R"({"status":"fail"})", false, std::nullopt, false},
        {R"({"data":5})", false, 5, false},
        {R"({"success":"yes"})", false, std::nullopt, true},
        {R"({"success":true,"message":5})", false, std::nullopt, true},
        {R"({"success":true,"code":"7"})", false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        if (c.refused) {
            EXPECT_THROW((void)ApiResponse<int>::fromJson(object(c.answer), toInt),
                         norvane::foundation::FormatError)
                << c.answer;
            continue;
        }
        const auto read = ApiResponse<int>::fromJson(object(c.answer), toInt);
        EXPECT_EQ(read.success, c.success) << c.answer;
        EXPECT_EQ(read.data, c.data) << c.answer;
    }
}

TEST(PanelHttpServiceBuildTest, ARequestThatCannotBeEncryptedIsNeverSent) {
    PanelHttpFixture f;
    f.commit();
    // Emptied before the service is first built, so the service starts without a password to
    // derive a key from.
    f.network.encryptionPassword.clear();
    const auto error =
        errorOf(f.service()->post(login, Json{{"email", "user@example.com"}, {"password", "pw"}}));
    std::optional<XBoardNetworkException> network;
    ASSERT_NE(as(error, network), nullptr);
    EXPECT_FALSE(network->statusCode().has_value());
    // Not even a connection is opened, so the password in the body cannot leave the device
    // unencrypted.
    EXPECT_EQ(f.panel.server().connections(), 0);
    // The network error keeps the refusal as its cause. If the cause had another type, the
    // rethrown exception would leave this block and fail the test.
    try {
        std::rethrow_exception(network->original());
    } catch (const HttpFailure& refused) {
        EXPECT_TRUE(refused.isFinal());
        EXPECT_EQ(refused.message(), QStringLiteral("XBoard request encryption failed; refusing "
                                                    "to send the request in plaintext."));
    }
}

// A public path covers itself, a query after it and deeper segments, but not a longer word:
// "/login/extra" matches and "/loginx" does not. A plain prefix test would accept both, and a
// request to "/loginx" would then go out without its token.
TEST(AuthInterceptorTest, APathIsPublicOnlyAsAWholeSegment) {
    const struct {
        const char* path;
        bool isPublic;
    } cases[] = {
        {"/api/v1/passport/auth/login", true},       {"/api/v1/passport/auth/login?next=1", true},
        {"/api/v1/passport/auth/login/extra", true}, {"/api/v1/passport/auth/loginx", false},
        {"/api/v1/guest/comm/config", true},         {"/api/v1/user/info", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuthInterceptor::isPublic(QString::fromLatin1(c.path), publicPanelPaths()),
                  c.isPublic)
            << c.path;
    // The prefix is masked in the text form, while a missing proxy is printed as null.
    HttpConfig config{QStringLiteral("UA"), QStringLiteral("SECRET-PREFIX"), std::nullopt};
    EXPECT_EQ(config.toString(),
              QStringLiteral("HttpConfig(userAgent: UA, obfuscationPrefix: ***, proxyUrl: null)"));
}
