/*
 * Checks the scripted HTTP server by sending it real requests through Qt's network manager and
 * comparing what the client saw with what the server recorded. A test sets its routes, sends with
 * start and waits with finish, or uses fetch for both when it needs nothing from the reply
 * afterwards. Timed answers run on a fake clock, so the test moves the time itself. The TLS tests
 * take certificates from a test authority and put the trust into a single request.
 */
#include "support/print_qt.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"
#include "support/test_ca.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <gtest/gtest.h>
#include <memory>

namespace {

using norvane::foundation::FakeClock;
using norvane::test::HttpAnswer;
using norvane::test::ScriptedServer;
using norvane::test::serve;
using norvane::test::TestCa;
using norvane::test::TestCertificate;
using namespace std::chrono_literals;

// Holds copies of what the client saw, so it stays usable after the reply is deleted. status stays
// 0 when no HTTP answer came, because a missing attribute converts to 0.
struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QList<QSslError::SslError> sslErrors;
};

class ScriptedServerTest : public ::testing::Test {
protected:
    // The caller owns the reply and may watch it while it is still open. sendCustomRequest takes
    // the verb as bytes, so one function serves GET and POST.
    std::unique_ptr<QNetworkReply> start(QNetworkRequest request, const QByteArray& verb = "GET",
                                         const QByteArray& body = {}) {
        return std::unique_ptr<QNetworkReply>(network.sendCustomRequest(request, verb, body));
    }
    Outcome finish(QNetworkReply* reply) {
        Outcome outcome;
        // Connected before the wait, because the handshake runs inside the event loop that
        // waitUntil turns. The handler notes the errors without ignoring them, so a bad
        // certificate still ends the request.
        QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& errors) {
            for (const QSslError& error : errors)
                outcome.sslErrors << error.error();
        });
        // A timeout is recorded as a failure but does not stop the function, so the values below
        // may then describe an unfinished reply.
        EXPECT_TRUE(norvane::test::waitUntil([&] { return reply->isFinished(); }));
        outcome.error = reply->error();
        outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome.body = reply->readAll();
        return outcome;
    }
    Outcome fetch(QNetworkRequest request, const QByteArray& verb = "GET",
                  const QByteArray& body = {}) {
        // The reply is deleted on return. A test that needs its headers has to call start and
        // finish itself, as the first test does.
        auto reply = start(std::move(request), verb, body);
        return finish(reply.get());
    }
    // Replies are children of the manager that made them, so a pointer from start must be gone
    // before the fixture. Locals of a test body are.
    QNetworkAccessManager network;
};

TEST_F(ScriptedServerTest, AnswersWithStatusHeadersAndBodyAndRecordsTheRequest) {
    // A route may name a method or give just a path. The query is not part of the key: the request
    // below carries one and is still answered by the login route.
    auto server =
        serve({{"POST /api/login", HttpAnswer::json(R"({"ok":1})").header("X-Trace", "7")},
               {"/missing", HttpAnswer::withStatus(503, "later")}});

    QNetworkRequest request(server->url("/api/login?lang=en&x=a%20b"));
    request.setRawHeader("Authorization", "Bearer t");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    auto reply = start(request, "POST", R"({"email":"a@b"})");
    const Outcome ok = finish(reply.get());
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"ok":1})");
    EXPECT_EQ(reply->rawHeader("X-Trace"), "7");
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "application/json");

    const Outcome unavailable = fetch(QNetworkRequest(server->url("/missing")));
    EXPECT_EQ(unavailable.status, 503);
    EXPECT_EQ(unavailable.body, "later");
    // A route that names a method does not answer another one.
    EXPECT_EQ(fetch(QNetworkRequest(server->url("/api/login"))).status, 404);

    // The request that got 404 is counted too, so a request without a matching route is still
    // recorded.
    ASSERT_EQ(server->requests().size(), 3);
    const auto& login = server->requests().front();
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.path, "/api/login");
    // The recorded path has no query, and query values come decoded: a%20b reads as "a b".
    EXPECT_EQ(login.queryItem("x"), "a b");
    // Sent as Authorization and found in lower case, so the lookup ignores case.
    EXPECT_EQ(login.header("authorization"), "Bearer t");
    EXPECT_EQ(login.body, R"({"email":"a@b"})");
    EXPECT_FALSE(login.secure);
}

TEST_F(ScriptedServerTest, AnswersInTurnAndFollowsARedirectChain) {
    ScriptedServer server;
    server.listen()
        .route("/poll", {HttpAnswer::withStatus(500), HttpAnswer::ok("ready")})
        .redirectChain("/start", {"/hop1", "/hop2"}, HttpAnswer::ok("landed"));

    // A list of answers is used up one per request and its last entry repeats, which gives 500,
    // ready, ready.
    EXPECT_EQ(fetch(QNetworkRequest(server.url("/poll"))).status, 500);
    EXPECT_EQ(fetch(QNetworkRequest(server.url("/poll"))).body, "ready");
    EXPECT_EQ(fetch(QNetworkRequest(server.url("/poll"))).body, "ready");

    EXPECT_EQ(fetch(QNetworkRequest(server.url("/start"))).body, "landed");
    // The client follows the redirects itself, so one fetch touches the three paths once each.
    EXPECT_EQ(server.hits("/start") + server.hits("/hop1") + server.hits("/hop2"), 3);
}

TEST_F(ScriptedServerTest, DelaysOnTheFakeClockDropsAndStalls) {
    // The server is given this clock's address, so the clock is declared first and destroyed after
    // it.
    FakeClock clock;
    ScriptedServer server({.clock = &clock});
    server.listen()
        .route("/slow", HttpAnswer::ok("late").after(30s))
        .route("/drop", HttpAnswer::dropped())
        .route("/cut", HttpAnswer::ok("0123456789").cut(40))
        .route("/stall", HttpAnswer::stalled());

    auto slow = start(QNetworkRequest(server.url("/slow")));
    // Waits until the server holds the answer. Moving the clock earlier would spend the time
    // before the delay has begun.
    ASSERT_TRUE(norvane::test::waitUntil([&] { return server.pendingAnswers() == 1; }));
    clock.advance(29s);
    // Lets an answer sent too early reach the client; without this the next check could pass for
    // lack of event handling.
    QCoreApplication::processEvents();
    EXPECT_FALSE(slow->isFinished());
    clock.advance(1s);
    EXPECT_EQ(finish(slow.get()).body, "late");

    EXPECT_EQ(fetch(QNetworkRequest(server.url("/drop"))).error,
              QNetworkReply::RemoteHostClosedError);
    // Which error the client gives for an answer cut short is left open; it must just not look
    // like success.
    EXPECT_NE(fetch(QNetworkRequest(server.url("/cut"))).error, QNetworkReply::NoError);

    auto stalled = start(QNetworkRequest(server.url("/stall")));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return server.hits("/stall") == 1; }));
    // A stalled answer is not tied to the clock, so an hour does not release it. Waiting for the
    // hit first shows that the request did arrive.
    clock.advance(1h);
    QCoreApplication::processEvents();
    EXPECT_FALSE(stalled->isFinished());
}

// The client trusts the test authority for its own requests only.
TEST_F(ScriptedServerTest, TlsWithTheTestCaTrustedPerRequest) {
    const TestCa& ca = TestCa::shared();
    struct Case {
        const char* name;
        const TestCertificate& certificate;
        QNetworkReply::NetworkError error;
        QSslError::SslError sslError;
    };
    // The three refusals share one network error, so the SSL error is what tells why a certificate
    // was turned down.
    const Case cases[] = {
        {"valid", ca.server(), QNetworkReply::NoError, QSslError::NoError},
        {"expired", ca.expired(), QNetworkReply::SslHandshakeFailedError,
         QSslError::CertificateExpired},
        {"not yet valid", ca.notYetValid(), QNetworkReply::SslHandshakeFailedError,
         QSslError::CertificateNotYetValid},
        {"other authority", ca.fromOtherCa(), QNetworkReply::SslHandshakeFailedError,
         QSslError::UnableToGetLocalIssuerCertificate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The certificate is fixed when the server is built, so each case needs its own server.
        ScriptedServer server({.certificate = &c.certificate});
        server.listen().route("/hello", HttpAnswer::ok("secure"));

        QNetworkRequest request(server.url("/hello"));
        request.setSslConfiguration(ca.clientConfiguration());
        const Outcome outcome = fetch(request);
        EXPECT_EQ(outcome.error, c.error);
        if (c.error == QNetworkReply::NoError) {
            EXPECT_EQ(outcome.body, "secure");
            ASSERT_EQ(server.requests().size(), 1);
            EXPECT_TRUE(server.requests().front().secure);
        } else {
            EXPECT_TRUE(outcome.sslErrors.contains(c.sslError)) << outcome.sslErrors.size();
            // The handshake fails before any HTTP is sent, so the server has nothing to record.
            EXPECT_TRUE(server.requests().isEmpty());
        }
    }

    // Without the per-request trust the same valid server is refused.
    ScriptedServer server({.certificate = &ca.server()});
    server.listen().route("/hello", HttpAnswer::ok("secure"));
    EXPECT_EQ(fetch(QNetworkRequest(server.url("/hello"))).error,
              QNetworkReply::SslHandshakeFailedError);
}

// A certificate for chosen names only, checked against the name the request verifies.
TEST_F(ScriptedServerTest, IssuesForChosenHostNames) {
    TestCa ca;
    TestCa::ServerIdentity wanted;
    wanted.name = "panel";
    wanted.dnsNames = {"panel.test", "api.panel.test"};
    wanted.addresses = {};
    const TestCertificate issued = ca.issue(wanted);
    EXPECT_TRUE(QFile::exists(issued.certificatePath));
    EXPECT_TRUE(QFile::exists(issued.keyPath));
    EXPECT_TRUE(QFile::exists(ca.certificatePath()));

    ScriptedServer server({.certificate = &issued});
    server.listen().route("/", HttpAnswer::ok("named"));
    for (const auto& [name, error] :
         {std::pair{"api.panel.test", QNetworkReply::NoError},
          std::pair{"", QNetworkReply::SslHandshakeFailedError}, // 127.0.0.1 is not in it
          std::pair{"other.test", QNetworkReply::SslHandshakeFailedError}}) {
        SCOPED_TRACE(name);
        QNetworkRequest request(server.url("/"));
        request.setSslConfiguration(ca.clientConfiguration());
        // Changes the name checked against the certificate, not the address connected to, so these
        // names need no lookup.
        request.setPeerVerifyName(QString::fromLatin1(name));
        const Outcome outcome = fetch(request);
        EXPECT_EQ(outcome.error, error);
        if (error != QNetworkReply::NoError) {
            EXPECT_TRUE(outcome.sslErrors.contains(QSslError::HostNameMismatch));
        }
    }
}

} // namespace
