/*
 * These tests run override scripts through the runner and compare the resulting document, or the
 * exception, with what is expected. A script's main function receives the document and may return
 * a new one, nothing, or a promise. Most tests inject a fake clock, so timers and the time limit
 * move when the test says so; the endless loop needs time that passes by itself. The request test
 * uses a local server and chains two requests so that one result covers both.
 */
#include "core/override_script_runner.h"
#include "support/log_capture.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace norvane::core;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::LogCapture;
using norvane::test::TaskProbe;
using norvane::test::waitUntil;
using namespace std::chrono_literals;

namespace {

// Once parsed, the note holds a quote, a closing parenthesis and a throw statement. If the runner
// pasted the document into program text, the note would end the literal and run as code; passed as
// a value, it comes back unchanged.
const Json kDocument = Json::parse(R"({"mixed-port":7890,"proxies":[{"name":"a","port":443}],
    "note":"\"); throw new Error('spliced'); (\""})");

// Without an expected document the run must throw, and errorPart is then searched for anywhere in
// the message.
struct ScriptCase {
    const char* name;
    const char* script;
    std::optional<Json> expected; // none: the run fails
    const char* errorPart = "";
};

class ScriptRuns : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRuns, giveTheNewDocumentOrTheEnginesError) {
    const auto& c = GetParam();
    // The options hold a pointer to this clock, so it is declared before the run that uses it. It
    // is not advanced here, so these cases have to finish without any timer firing.
    FakeClock clock;
    TaskProbe<Json> run(
        OverrideScriptRunner::run(QString::fromUtf8(c.script), kDocument, {.clock = &clock}));
    // The wait is a fatal assertion because get() makes sense only for a finished run; it then
    // returns the document or rethrows the failure.
    ASSERT_TRUE(waitUntil([&] { return run.done(); }));
    if (c.expected) {
        EXPECT_EQ(run.get(), *c.expected);
        return;
    }
    try {
        run.get();
        ADD_FAILURE() << "the run succeeded";
    } catch (const OverrideScriptException& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.errorPart)))
            << e.message().toStdString();
    }
}

// Returning null or nothing gives back the original document, even if main changed its argument:
// config.x = 1 does not appear in the result. Arrays and numbers are refused, although both are
// valid JSON. A rejected promise is reported like a direct throw.
INSTANTIATE_TEST_SUITE_P(
    OverrideScript, ScriptRuns,
    ::testing::Values(
        ScriptCase{
            "editsTheDocument",
            "function main(config) { config['mixed-port'] = 7891; config.proxies.push({name: 'b'});"
            " config.rules = ['MATCH,DIRECT']; return config; }",
            Json::parse(R"({"mixed-port":7891,"proxies":[{"name":"a","port":443},{"name":"b"}],
                       "note":"\"); throw new Error('spliced'); (\"","rules":["MATCH,DIRECT"]})")},
        ScriptCase{"nullKeepsTheDocument", "function main(config) { config.x = 1; return null; }",
                   kDocument},
        ScriptCase{"nothingKeepsTheDocument", "function main(config) { }", kDocument},
        ScriptCase{"theDocumentIsAValueNotProgramText",
                   "function main(config) { return {note: config.note}; }",
                   Json{{"note", "\"); throw new Error('spliced'); (\""}}},
        ScriptCase{"throwing", "function main() { throw new TypeError('boom'); }", std::nullopt,
                   "TypeError: boom"},
        ScriptCase{"throwingAText", "function main() { throw 'plain'; }", std::nullopt, "plain"},
        ScriptCase{"syntaxError", "function main( {", std::nullopt, "SyntaxError"},
        ScriptCase{"noMain", "var x = 1;", std::nullopt, "no function main"},
        ScriptCase{"aListIsNoDocument", "function main() { return [1, 2]; }", std::nullopt,
                   "must return an object"},
        ScriptCase{"aNumberIsNoDocument", "function main() { return 3; }", std::nullopt,
                   "must return an object"},
        ScriptCase{"rejectedPromise",
                   "function main() { return Promise.reject(new Error('later')); }", std::nullopt,
                   "Error: later"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverrideScriptAsync, aPromiseIsAwaitedWithTimersOnTheInjectedClock) {
    FakeClock clock;
    LogCapture log;
    // The cancelled timer would fire at 1000 ms, well before the promise resolves at 5000 ms. If
    // clearTimeout had no effect, the result would carry a cancelled member and the comparison
    // would fail. The text 'yes' checks that extra setTimeout arguments reach the callback.
    const char* script = R"(function main(config) {
        console.log('waiting', {for: 5});
        return new Promise(function (resolve) {
            const cancelled = setTimeout(function () { config.cancelled = true; }, 1000);
            clearTimeout(cancelled);
            setTimeout(function (value) { config.late = value; resolve(config); }, 5000, 'yes');
        });
    })";
    TaskProbe<Json> run(
        OverrideScriptRunner::run(QString::fromUtf8(script), Json{{"a", 1}}, {.clock = &clock}));
    // The script needs a chance to start and set its timers before the clock moves, or their
    // delays would count from a later moment.
    QCoreApplication::processEvents();
    clock.advance(4999ms);
    QCoreApplication::processEvents();
    // At 4999 ms the promise must still be pending; the next millisecond completes the 5000.
    EXPECT_FALSE(run.done());
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return run.done(); }));
    EXPECT_EQ(run.get(), (Json{{"a", 1}, {"late", "yes"}}));
    // Arguments are joined with a space, and an object is logged as compact JSON.
    EXPECT_TRUE(log.contains(QStringLiteral("[Script] waiting {\"for\":5}")));
}

TEST(OverrideScriptAsync, aPromiseThatNeverSettlesEndsAtTheTimeLimit) {
    FakeClock clock;
    TaskProbe<Json> run(OverrideScriptRunner::run(
        QStringLiteral("function main() { return new Promise(function () {}); }"), Json::object(),
        {.timeLimit = 10s, .clock = &clock}));
    // The run has to be under way before the clock jumps, so that the full 10 s fall within it.
    // The limit then expires with no real waiting.
    QCoreApplication::processEvents();
    clock.advance(10s);
    ASSERT_TRUE(waitUntil([&] { return run.done(); }));
    try {
        run.get();
        ADD_FAILURE() << "the run succeeded";
    } catch (const OverrideScriptException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("OVERRIDE_SCRIPT_INTERRUPTED"));
    }
}

TEST(OverrideScriptWatchdog, interruptsAScriptThatNeverReturnsAndReportsIt) {
    LogCapture log;
    try {
        // No clock is passed, so nothing in the test moves time forward and the 200 ms must elapse
        // by themselves. The loop never yields, so the script has to be interrupted from outside
        // it.
        await(OverrideScriptRunner::run(QStringLiteral("function main() { for (;;) {} }"),
                                        Json::object(), {.timeLimit = 200ms}));
        ADD_FAILURE() << "the run succeeded";
    } catch (const OverrideScriptException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("OVERRIDE_SCRIPT_INTERRUPTED"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("200 ms")));
    }
    // The overrun is logged as well as thrown, so it can be found even where a caller swallows the
    // exception.
    EXPECT_TRUE(
        log.contains(QStringLiteral("OverrideScript: the override script ran longer than 200 ms")));
}

TEST(OverrideScriptRequests, xmlHttpRequestReachesAServerAndOnlyHttpSchemes) {
    norvane::test::ScriptedServer server;
    // The server copies the request's token into a response header, so a single value proves that
    // headers travel in both directions.
    server.listen().route("/rules", [](const norvane::test::HttpRequestRecord& request) {
        return norvane::test::HttpAnswer::ok(R"(["DOMAIN,x.example,DIRECT"])")
            .header("X-Seen", request.header("X-Token"));
    });
    const quint16 port = server.port();
    // The HTTP request is started inside the error handler of the file request. Were the file
    // request not refused, the promise would not resolve and the run could not give the expected
    // result. A refusal shows as readyState 4 with status 0. The header is read back in lower case
    // to check that its name is matched without regard to case.
    const QString script = QStringLiteral(R"(function main(config) {
        return new Promise(function (resolve) {
            const local = new XMLHttpRequest();
            local.onerror = function () {
                config.fileRefused = local.readyState === 4 && local.status === 0;
                const xhr = new XMLHttpRequest();
                xhr.open('GET', 'http://127.0.0.1:%1/rules');
                xhr.setRequestHeader('X-Token', 't1');
                xhr.responseType = 'json';
                xhr.onload = function () {
                    config.status = xhr.status;
                    config.seen = xhr.getResponseHeader('x-seen');
                    config.rules = xhr.response;
                    resolve(config);
                };
                xhr.send();
            };
            local.open('GET', 'file:///etc/passwd');
            local.send();
        });
    })")
                               .arg(port);
    const Json result = await(OverrideScriptRunner::run(script, Json::object()));
    // The rules are compared as an array, which shows that the json response type delivers parsed
    // data and not text.
    EXPECT_EQ(
        result,
        Json::parse(
            R"({"fileRefused":true,"status":200,"seen":"t1","rules":["DOMAIN,x.example,DIRECT"]})"));
}

} // namespace
