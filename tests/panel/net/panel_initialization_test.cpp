/*
 * Drives the application's start-up sequence over the panel HTTP layer against a fake panel
 * server, and checks how the answer to the user-info request decides the final state and the fate
 * of the stored token. A fixture registers the token, endpoint and HTTP objects in a registry,
 * builds the controller from them, and lets the domain check commit the fake panel's address. A
 * test signs in and scripts the panel first, then runs the controller and reads its state. The
 * other tests call the failure classification, the backend lookup and the identity check directly,
 * without a run.
 */
#include "app/controllers/initialization_controller.h"
#include "panel/net/panel_initialization.h"
#include "panel_http_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace std::chrono_literals;
using app::InitializationStage;
using app::InitializationStatus;
using foundation::FakeClock;
using norvane::test::await;
using norvane::test::FakePanel;
using norvane::test::HttpAnswer;
using norvane::test::PanelHttpFixture;
using norvane::test::spinUntil;
using norvane::test::TaskProbe;

namespace {

const QString info = QStringLiteral("GET /api/v1/user/info");

// The run over the panel HTTP layer and a fake panel; the configuration steps stand in, the
// domain check commits the fake panel (pinned to the test authority).
struct RunFixture {
    // The backend, configuration and identity steps are replaced on the dependencies before these
    // are moved into the controller, because the local object must not be relied on afterwards.
    // The constructor only builds the controller; nothing runs until ensureInitialized is called.
    explicit RunFixture(foundation::Clock* clock = nullptr) : f(clock), clock(clock) {
        registry->registerInstance(f.tokens);
        registry->registerInstance(f.endpoint);
        registry->registerInstance(f.http);
        // The URL is copied into the racing lambda, so the result it returns does not reach back
        // into the fixture.
        const QUrl base = f.panel.baseUrl();
        auto status = DomainStatusService::create(
            {[]() -> QCoro::Task<> { co_return; },
             [base]() -> QCoro::Task<std::optional<DomainRacingResult>> {
                 co_return DomainRacingResult{base.toString(), false, std::nullopt, 5};
             },
             {CertificatePolicy::pinnedAsset, QStringLiteral("test-ca.pem")},
             clock});
        registry->registerInstance(DomainStatusNotifier::create(status, f.endpoint, clock));

        // The storage loader captures this, so a RunFixture has to stay at the address where it
        // was built.
        app::InitializationDependencies deps = initializationDependencies(
            {registry, nullptr,
             [this]() -> QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>> {
                 co_return std::shared_ptr<EncryptedSharedPrefsStorage>(
                     f.storage); // a copy (GCC 12)
             }});
        // Fixed answers keep the run independent of a configuration document. With no identity
        // change reported, a token that disappears during a run was not cleared on that account.
        deps.resolveBackend = []() -> QCoro::Task<QString> { co_return QStringLiteral("xboard"); };
        deps.isConfigInitialized = [] { return true; };
        deps.checkBackendIdentityChange = []() -> QCoro::Task<bool> { co_return false; };
        controller = app::InitializationController::create(scope, std::move(deps), clock);
    }

    // Waits for the whole sequence and then reads the state. The time-out test starts
    // ensureInitialized itself instead, because it has to advance the clock while the task is
    // still pending.
    app::InitializationState run() {
        await(controller->ensureInitialized());
        return controller->state();
    }
    bool tokenStored() { return await(f.tokenManager()->hasToken()); }

    // Members are destroyed in reverse order, so the controller is released before the registry,
    // the scope and the fake panel it works with.
    PanelHttpFixture f;
    foundation::Clock* clock;
    foundation::ContainerScope scope;
    std::shared_ptr<ServiceRegistry> registry = std::make_shared<ServiceRegistry>();
    std::shared_ptr<app::InitializationController> controller;
};

} // namespace

// Both statuses must count as a rejected token. Each gets a new fixture, so the token and the call
// count start afresh. Ending as guest is a normal outcome, hence no error code.
TEST(PanelInitializationTest, ARejectedTokenEndsAsGuestWithTheTokenCleared) {
    for (const int status : {401, 403}) {
        RunFixture r;
        r.f.signIn();
        r.f.panel.on(info, FakePanel::failure(status, QStringLiteral("token expired")));
        const app::InitializationState state = r.run();
        EXPECT_EQ(state.status, InitializationStatus::readyGuest) << status;
        EXPECT_EQ(state.errorCode, std::nullopt) << status;
        EXPECT_EQ(state.endpointRevision, 1) << status;
        EXPECT_FALSE(r.tokenStored()) << status;
        // One call means that a rejection is not sent again, unlike the receive time-out tested
        // below.
        EXPECT_EQ(r.f.panel.callsTo(QStringLiteral("/api/v1/user/info")).size(), 1) << status;
    }
}

TEST(PanelInitializationTest, AnAcceptedTokenEndsSignedIn) {
    RunFixture r;
    r.f.signIn();
    r.f.panel.on(info, FakePanel::success({{"email", "user@example.com"}}));
    EXPECT_EQ(r.run().status, InitializationStatus::readyAuthenticated);
    EXPECT_TRUE(r.tokenStored());
}

// A time-out does not show that the token is invalid, so the run stops with a recoverable error in
// the session stage and leaves the token for another attempt.
TEST(PanelInitializationTest, AVerificationTimeOutKeepsTheToken) {
    FakeClock clock;
    // Declared before the fixture, so the override covers its construction and outlasts its
    // destruction.
    foundation::Clock::Override use{clock};
    RunFixture r(&clock);
    r.f.signIn();
    r.f.panel.on(info, HttpAnswer::stalled());
    TaskProbe<void> running(r.controller->ensureInitialized());
    // The GET is sent once more after its receive time-out; both time out.
    ASSERT_TRUE(spinUntil(clock, [&] { return r.f.panel.server().pendingAnswers() == 1; }));
    // The clock moves only once the server holds the request. Advancing earlier could happen
    // before the time-out was running, and the wait below would then fail.
    clock.advance(31s);
    // The first stalled answer still counts as pending, so the repeated GET shows up as 2.
    ASSERT_TRUE(spinUntil(clock, [&] { return r.f.panel.server().pendingAnswers() == 2; }));
    clock.advance(31s);
    ASSERT_TRUE(test::waitUntil([&] { return running.done(); }));
    const app::InitializationState state = r.controller->state();
    EXPECT_EQ(state.status, InitializationStatus::recoverableError);
    EXPECT_EQ(state.stage, InitializationStage::restoringSession);
    EXPECT_EQ(state.errorCode, QStringLiteral("XB_NETWORK_TIMEOUT"));
    EXPECT_TRUE(r.tokenStored());
}

// The controller is never run here. The endpoint is committed by hand and one request is made, so
// the error reaches the classification functions directly.
TEST(PanelInitializationTest, AnUntrustedPanelCertificateIsACertificateError) {
    RunFixture r;
    r.f.signIn();
    // An endpoint whose check trusts only the system store.
    EndpointSnapshot system = r.f.snapshotFor(r.f.panel.baseUrl());
    system.certificatePolicy = CertificatePolicy::systemTrust;
    system.certificateAssetPath.reset();
    r.f.endpoint->commit(system);
    const std::exception_ptr error =
        test::errorOf(r.f.service()->get(QStringLiteral("/api/v1/user/info")));
    EXPECT_EQ(InitializationFailures::transportCode(error), QStringLiteral("XB_CERTIFICATE_ERROR"));
    // A certificate failure says nothing about the token and must not be mistaken for a rejected
    // one.
    EXPECT_FALSE(InitializationFailures::isUnauthorized(error));
}

// A missing service maps to a code of its own, while a validation error hands on the code it was
// built with. An unrelated exception gives no code, so callers must handle an empty result.
TEST(PanelInitializationTest, FailuresOfTheNetworkLayerCarryTheirCodes) {
    EXPECT_EQ(InitializationFailures::endpointCode(std::make_exception_ptr(
                  XBoardHttpServiceNotReadyException(QStringLiteral("none")))),
              QStringLiteral("XB_ENDPOINT_NOT_READY"));
    EXPECT_EQ(InitializationFailures::endpointCode(std::make_exception_ptr(
                  EndpointValidationException(QStringLiteral("ENDPOINT_SCHEME_NOT_HTTPS"), {}))),
              QStringLiteral("ENDPOINT_SCHEME_NOT_HTTPS"));
    EXPECT_EQ(
        InitializationFailures::endpointCode(std::make_exception_ptr(std::runtime_error("plain"))),
        std::nullopt);
    EXPECT_TRUE(InitializationFailures::isUnauthorized(
        std::make_exception_ptr(XBoardAuthException(QStringLiteral("no")))));
}

// A missing key, a null and a root that is not an object all fall back to "xboard". A value that
// is present must be a known name: "other" is refused as unknown, while 5 and the empty string are
// refused as the wrong type.
TEST(PanelInitializationTest, TheBackendKeyNamesTheImplementation) {
    const struct {
        const char* document;
        const char* code; // empty: "xboard"
    } cases[] = {
        {R"({"xboard": {}})", ""},
        {R"({"backend": "xboard"})", ""},
        {R"({"backend": null})", ""},
        {R"([1, 2])", ""},
        {R"({"backend": "other"})", "XB_BACKEND_UNKNOWN_IMPLEMENTATION"},
        {R"({"backend": 5})", "XB_CONFIG_INVALID_BACKEND_TYPE"},
        {R"({"backend": ""})", "XB_CONFIG_INVALID_BACKEND_TYPE"},
    };
    for (const auto& c : cases) {
        const Json document = Json::parse(c.document);
        if (!*c.code) {
            EXPECT_EQ(resolveBackend(document), QStringLiteral("xboard")) << c.document;
            continue;
        }
        try {
            (void)resolveBackend(document);
            // Reached only when nothing was thrown; without it, a row that expects an error would
            // pass silently.
            ADD_FAILURE() << c.document;
        } catch (const foundation::AppError& error) {
            EXPECT_EQ(error.code(), QString::fromLatin1(c.code)) << c.document;
        }
    }
}

TEST(PanelInitializationTest, AChangedBackendIdentityClearsTheToken) {
    PanelHttpFixture f;
    f.signIn();
    int clears = 0;
    // Counts the calls and really clears the token, so the test can check both how often it was
    // asked for and its effect.
    auto clear = [&]() -> QCoro::Task<> {
        ++clears;
        auto clearing = f.tokenManager()->clearToken();
        co_await std::move(clearing);
    };
    // The first start records the identity; the same one again changes nothing.
    EXPECT_FALSE(await(BackendIdentity::checkChanged(f.storage, QStringLiteral("Norvane"), clear)));
    EXPECT_FALSE(await(BackendIdentity::checkChanged(f.storage, QStringLiteral("Norvane"), clear)));
    EXPECT_EQ(clears, 0);
    // The record holds "Norvane", so "Other" counts as a change: the callback runs once and the
    // new identity replaces the old one in storage.
    EXPECT_TRUE(await(BackendIdentity::checkChanged(f.storage, QStringLiteral("Other"), clear)));
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(await(f.tokenManager()->hasToken()));
    EXPECT_EQ(await(f.storage->readString(QStringLiteral("xboard_backend_identity"))).data(),
              QStringLiteral("Other"));
}
