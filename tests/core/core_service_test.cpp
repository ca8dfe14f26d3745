#include "core/core_errors.h"
#include "foundation/errors/app_error.h"
#include "standin_fixture.h"
#include "support/log_capture.h"

#include <QProcess>

using namespace norvane::core;
using namespace norvane::test;
using namespace std::chrono_literals;
using norvane::foundation::describeError;

namespace {

// The error must not be null, so callers check failed() first. An exception of a foreign type
// gives "?", which matches no expected message.
QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const norvane::foundation::AppError& e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("?");
    }
}

struct AnswerCase {
    const char* name;
    const char* scenario;
    ActionMethod method;
    Json data;
    Json expected;
};

class CoreAnswers : public StandinTest, public ::testing::WithParamInterface<AnswerCase> {};

// An answer with an error code arrives as an ordinary value holding the core's text, and the
// connection stays ready. Callers cannot tell from the result alone that the core reported an
// error.
TEST_P(CoreAnswers, reachTheCallerWhateverTheirCodeOrLineEnding) {
    const auto& c = GetParam();
    auto& core = startedService(QString::fromLatin1(c.scenario));
    const auto answer = await(core.invoke(c.method, c.data));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, c.expected);
    EXPECT_EQ(core.state(), CoreConnectionState::ready);
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, CoreAnswers,
    ::testing::Values(
        AnswerCase{"withCode", "", ActionMethod::startListener, nullptr, Json(true)},
        AnswerCase{"withoutCode", "nocode", ActionMethod::startListener, nullptr, Json(true)},
        AnswerCase{"errorCodeKeepsItsText", "error=validateConfig", ActionMethod::validateConfig,
                   Json("a: 1"), Json("stand-in error for validateConfig")},
        AnswerCase{"crLineEnds", "eol=cr", ActionMethod::getIsInit, nullptr, Json(false)},
        AnswerCase{"crLfLineEnds", "eol=crlf", ActionMethod::getIsInit, nullptr, Json(false)}),
    [](const auto& info) { return std::string(info.param.name); });

using CoreServiceTest = StandinTest;

TEST_F(CoreServiceTest, malformedLinesAreReportedAndTheConnectionKeepsReading) {
    auto& core = startedService(QStringLiteral("malformed"));
    // The broken lines precede this answer on the same stream, so their reports are complete once
    // it is here.
    EXPECT_EQ(await(core.invoke(ActionMethod::startListener)), Json(true));
    EXPECT_EQ(unhandled.size(), 7); // every broken line the stand-in wrote before its answer
    for (const auto& error : unhandled)
        EXPECT_EQ(norvane::foundation::errorCode(error), QStringLiteral("CORE_MESSAGE_INVALID"))
            << describeError(error).toStdString();
    // A line that cannot be read is not mistaken for an answer nobody waits for.
    EXPECT_EQ(core.lateArrivalCount(), 0);
}

TEST_F(CoreServiceTest, aLateAnswerIsCountedAndLoggedNeverDelivered) {
    LogCapture log;
    auto& core = startedService(QStringLiteral("late=getIsInit:300"));
    TaskProbe<std::optional<Json>> request(core.invoke(ActionMethod::getIsInit, nullptr, 1s));
    clock.advance(1s);
    ASSERT_TRUE(request.done());
    // A request that was sent and got no answer in time ends with no value, not with an error.
    EXPECT_FALSE(request.get().has_value());
    ASSERT_TRUE(waitUntil([&] { return core.lateArrivalCount() == 1; }));
    EXPECT_TRUE(log.contains(
        QStringLiteral("CoreService: ignoring late/unknown response for request id=getIsInit#")));
    EXPECT_TRUE(log.contains(QStringLiteral(" (lateArrivalCount=1)")));
}

TEST_F(CoreServiceTest, aRequestIssuedBeforeReadinessGetsOnlyTheTimeLeft) {
    auto& core = makeService(QStringLiteral("connect-delay=300;silent=getIsInit"));
    TaskProbe<void> start(core.start());
    TaskProbe<std::optional<Json>> request(core.invoke(ActionMethod::getIsInit, nullptr, 6s));
    // Uses 5 of the request's 6 seconds. The remaining second is checked to the millisecond: still
    // open after 999 ms, ended 1 ms later.
    clock.advance(5s); // the core is not there yet
    ASSERT_TRUE(waitUntil([&] { return start.done(); }));
    ASSERT_FALSE(start.failed());
    clock.advance(999ms);
    EXPECT_FALSE(request.done());
    clock.advance(1ms);
    ASSERT_TRUE(request.done());
    EXPECT_FALSE(request.get().has_value());
}

TEST_F(CoreServiceTest, aRequestFailsWhenTheCoreIsNotReadyWithinItsTimeOut) {
    auto& core = makeService(QStringLiteral("no-connect"));
    TaskProbe<void> start(core.start());
    TaskProbe<std::optional<Json>> request(core.invoke(ActionMethod::getIsInit, nullptr, 6s));
    ASSERT_TRUE(waitUntil([&] { return core.hasCoreProcess(); }));
    // Read while the process exists, because the service no longer has an id to give once the core
    // is gone.
    const qint64 pid = *core.coreProcessId();
    clock.advance(6s);
    // Unlike a request that was sent, one that never found a ready core fails with an error.
    ASSERT_TRUE(request.failed());
    EXPECT_EQ(errorMessage(request.error()), QStringLiteral("timed out after 0:00:06.000000"));
    // The start runs out too and takes its core with it: nothing is left waiting.
    clock.advance(9s);
    // The 6 and 9 seconds add up to the start's limit of 15. Signal 0 sends nothing and only asks
    // whether the process id is still in use, so this waits until the process has really gone.
    EXPECT_TRUE(waitUntil([&] { return start.done() && ::kill(static_cast<pid_t>(pid), 0) != 0; }));
}

TEST_F(CoreServiceTest, theStartTimesOutAfterFifteenSecondsAndLeavesNoCoreRunning) {
    auto& core = makeService(QStringLiteral("no-connect"));
    TaskProbe<void> start(core.start());
    ASSERT_TRUE(waitUntil([&] { return core.hasCoreProcess(); }));
    const qint64 pid = *core.coreProcessId();
    clock.advance(14s);
    EXPECT_FALSE(start.done());
    clock.advance(1s);
    ASSERT_TRUE(start.failed());
    EXPECT_EQ(errorMessage(start.error()), QStringLiteral("timed out after 0:00:15.000000"));
    EXPECT_EQ(core.state(), CoreConnectionState::failed);
    // The start fails as soon as its time is up, but ending the process takes real time and has to
    // be polled.
    EXPECT_TRUE(waitUntil(
        [&] { return !core.hasCoreProcess() && ::kill(static_cast<pid_t>(pid), 0) != 0; }));
}

TEST_F(CoreServiceTest, shutdownWhileAStartWaitsMakesItFail) {
    auto& core = makeService(QStringLiteral("no-connect"));
    TaskProbe<void> start(core.start());
    ASSERT_TRUE(waitUntil([&] { return core.hasCoreProcess(); }));
    EXPECT_TRUE(await(core.shutdown()));
    // No waiting is needed here: by the time shutdown has finished, the open start must have
    // failed.
    ASSERT_TRUE(start.failed());
    EXPECT_EQ(errorMessage(start.error()),
              QStringLiteral("Core connection closed before becoming ready"));
}

TEST_F(CoreServiceTest, ofTwoQuickStartsOnlyTheLaterOneEndsReady) {
    auto& core = makeService();
    TaskProbe<void> first(core.start());
    TaskProbe<void> second(core.start());
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }));
    // The overtaken start ends without an error, so its caller need not handle being replaced.
    EXPECT_FALSE(first.failed()) << describeError(first.error()).toStdString();
    EXPECT_FALSE(second.failed()) << describeError(second.error()).toStdString();
    EXPECT_EQ(core.state(), CoreConnectionState::ready);
    EXPECT_EQ(core.generation(), 2);
    EXPECT_EQ(await(core.invoke(ActionMethod::startListener)), Json(true));
}

TEST_F(CoreServiceTest, startingAgainWhileReadyShutsDownAndEndsWaitingRequests) {
    auto& core = startedService(QStringLiteral("silent=getIsInit"));
    const qint64 firstPid = *core.coreProcessId();
    TaskProbe<std::optional<Json>> waiting(core.invoke(ActionMethod::getIsInit));
    await(core.start());
    ASSERT_TRUE(waiting.done());
    // The request belonged to the first core and is not sent again to the second one.
    EXPECT_FALSE(waiting.get().has_value());
    EXPECT_NE(*core.coreProcessId(), firstPid);
    EXPECT_EQ(core.state(), CoreConnectionState::ready);
}

TEST_F(CoreServiceTest, theEndOfTheSocketIsACrashEventAndLaterRequestsWaitForTheNextCore) {
    auto& core = startedService(QStringLiteral("exit=getIsInit"));
    TaskProbe<std::optional<Json>> dying(core.invoke(ActionMethod::getIsInit, nullptr, 10s));
    ASSERT_TRUE(waitUntil([&] { return eventLog->count(CoreEventType::crash) == 1; }));
    EXPECT_EQ(eventLog->events.back(), (CoreEvent{CoreEventType::crash, Json("socket done")}));
    EXPECT_EQ(core.state(), CoreConnectionState::disconnecting);

    TaskProbe<std::optional<Json>> next(core.invoke(ActionMethod::startListener, nullptr, 30s));
    // Runs out the 10 seconds of the first request and leaves the second one 20 of its 30.
    clock.advance(10s);
    ASSERT_TRUE(dying.done());
    EXPECT_FALSE(dying.get().has_value());
    EXPECT_FALSE(next.done()); // waiting for a core, not failed
    await(core.start());
    ASSERT_TRUE(waitUntil([&] { return next.done(); }));
    // The request made while no core was there is sent once the new one is ready, without the
    // caller asking again.
    EXPECT_EQ(next.get(), Json(true));
}

// Connects a stand-in we did not start through the service to its socket.
class ForeignCore {
public:
    explicit ForeignCore(const QString& socketPath) {
        m_process.setProgram(standinProgram());
        m_process.setArguments({socketPath});
        auto env = QProcessEnvironment::systemEnvironment();
        // A scenario inherited from the environment could change how this process connects or
        // answers.
        env.remove(QStringLiteral("NORVANE_CORE_SCENARIO"));
        m_process.setProcessEnvironment(env);
        m_process.start();
    }
    ~ForeignCore() {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    [[nodiscard]] bool endsSoon() {
        return waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, 5000);
    }

private:
    QProcess m_process;
};

TEST_F(CoreServiceTest, aConnectionFromAProcessWeDidNotStartIsRefused) {
    LogCapture log;
    // Our own core connects late, which lets the foreign one reach the socket first.
    auto& core = makeService(QStringLiteral("connect-delay=1500"));
    TaskProbe<void> start(core.start());
    ASSERT_TRUE(waitUntil([&] { return core.hasCoreProcess(); }));
    ForeignCore intruder(core.socketPath());
    EXPECT_TRUE(intruder.endsSoon()); // the client closed its connection
    EXPECT_NE(core.state(), CoreConnectionState::ready);
    EXPECT_TRUE(
        log.contains(QStringLiteral("CoreService: refused a core connection (peer process")));
    // The refused connection must not use up the start: our own core still gets in and answers.
    ASSERT_TRUE(waitUntil([&] { return start.done(); }));
    EXPECT_FALSE(start.failed());
    EXPECT_EQ(await(core.invoke(ActionMethod::startListener)), Json(true));
}

TEST_F(CoreServiceTest, aSecondConnectionAfterReadinessIsRefusedAndTheFirstKeepsWorking) {
    auto& core = startedService();
    ForeignCore second(core.socketPath());
    EXPECT_TRUE(second.endsSoon());
    EXPECT_EQ(core.state(), CoreConnectionState::ready);
    EXPECT_EQ(await(core.invoke(ActionMethod::startListener)), Json(true));
}

TEST_F(CoreServiceTest, aCoreThatCannotBeLaunchedFailsTheStartWithItsCause) {
    // Built by hand because the program must be one that does not exist. Clock and events still
    // come from the fixture.
    CoreService::Options options;
    options.process.program = QStringLiteral("/nonexistent/NorvaneCore");
    options.clock = &clock;
    options.events = &events;
    service = std::make_unique<CoreService>(options);
    TaskProbe<void> start(service->start());
    ASSERT_TRUE(waitUntil([&] { return start.done(); }));
    ASSERT_TRUE(start.failed());
    EXPECT_TRUE(errorMessage(start.error())
                    .startsWith(QStringLiteral("Core start failed: /nonexistent/NorvaneCore")))
        << errorMessage(start.error()).toStdString();
    EXPECT_EQ(service->state(), CoreConnectionState::failed);
}

TEST_F(CoreServiceTest, theCoreOutputReachesTheAppLogAtWarningLevel) {
    std::vector<std::pair<norvane::foundation::LogLevel, QString>> lines;
    auto previous = norvane::foundation::AppLogger::setCollector(
        [&](norvane::foundation::LogLevel level, const QString& line, const QString&) {
            lines.emplace_back(level, line);
        });
    LogCapture log;
    startedService();
    // An expectation, not an assertion: returning early would leave the collector installed with a
    // reference to a vector that is gone.
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("stand-in core starting")); }));
    norvane::foundation::AppLogger::setCollector(std::move(previous));
    const bool warned = std::any_of(lines.begin(), lines.end(), [](const auto& entry) {
        return entry.first == norvane::foundation::LogLevel::warning &&
               entry.second.contains(QStringLiteral("stand-in core starting"));
    });
    EXPECT_TRUE(warned);
}

} // namespace
