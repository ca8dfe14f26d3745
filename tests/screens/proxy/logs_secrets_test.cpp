#include "logs_fixture.h"

#include "panel/net/panel_http_fixture.h"
#include "support/log_capture.h"
#include "support/print_qt.h"

#include <QFile>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using foundation::AppLogger;
using foundation::LogLevel;

// After a sign-in against the fake panel, an export holds neither the token nor the password:
// app log lines that carry them (the request body, the answer, the subscription link with its
// token, even the HTTP client's own lines handed on) are masked before they reach the buffer.
TEST_F(LogsTest, AnExportAfterSignInHoldsNeitherTheTokenNorThePassword) {
    PanelHttpFixture f;
    f.commit();
    const QString password = f.panel.options().accountPassword;
    const QString token = f.panel.options().token;
    const QString login = u"/api/v1/passport/auth/login"_s;
    const QString base = f.panel.baseUrl().toString();
    // As the app controller feeds the buffer once it exists.
    auto previous = AppLogger::setCollector(
        [this](LogLevel level, const QString& line, const QString& dateTime) {
            add(core::Log{level, line, dateTime});
        });
    TaggedLogCapture clientLines;

    const foundation::Json body{{"email", f.panel.options().email.toStdString()},
                                {"password", password.toStdString()}};
    AppLogger::log(u"POST "_s + base + login + u" body: "_s + QString::fromStdString(body.dump()));
    TaskProbe<foundation::Json> signIn(f.service()->post(login, body));
    ASSERT_TRUE(spinUntil(clock, [&] { return signIn.done(); }));
    const foundation::Json answer = signIn.get();
    ASSERT_EQ(answer["data"]["token"], token.toStdString());
    AppLogger::log(u"login answer: "_s + QString::fromStdString(answer.dump()));
    AppLogger::log(u"headers Authorization: Bearer "_s + token);
    AppLogger::log(u"import "_s + base + u"/api/v1/client/subscribe?token="_s + token);
    for (const QString& line : clientLines.lines)
        AppLogger::log(line, LogLevel::debug);
    AppLogger::setCollector(std::move(previous));

    dialog.answer = dir.filePath(u"ORVIX.log"_s);
    screens::LogsPageState& state = open();
    state.exportLogs();
    ASSERT_TRUE(waitUntil([&] { return tips == 1; }));
    QFile file(*dialog.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(exported.contains(u"[APP] POST "_s + base + login)) << exported.toStdString();
    EXPECT_TRUE(exported.contains(u"/api/v1/client/subscribe?***"_s)) << exported.toStdString();
    EXPECT_FALSE(exported.contains(token)) << exported.toStdString();
    EXPECT_FALSE(exported.contains(password)) << exported.toStdString();
}
