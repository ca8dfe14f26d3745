#include "logs_fixture.h"

#include "app/managers/core_manager.h"

#include "support/log_capture.h"
#include "support/print_qt.h"

#include <QFile>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using foundation::LogLevel;
using screens::LogsPageState;

namespace {

QList<core::Log> mixedLines() {
    return {logLine(LogLevel::info, u"[APP] started"_s), logLine(LogLevel::warning, u"dns slow"_s),
            logLine(LogLevel::error, u"dial tcp: i/o Timeout"_s),
            logLine(LogLevel::debug, u"dns cache hit"_s), logLine(LogLevel::info, u"dns ready"_s)};
}

struct FilterCase {
    QStringList keywords;
    QString query;
    QStringList shown;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "keywords " << c.keywords.join(u',').toStdString() << ", query "
        << c.query.toStdString();
}

class LogsFilter : public LogsTest, public ::testing::WithParamInterface<FilterCase> {};

} // namespace

// The page's filters over the buffer: every keyword must name the line's level, and the query
// is found in the payload or the level's name, case aside.
TEST_P(LogsFilter, ShowsTheLinesThatPassBothFilters) {
    for (const core::Log& log : mixedLines())
        add(log);
    LogsPageState& state = open();
    state.setKeywords(GetParam().keywords);
    state.setQuery(GetParam().query);
    EXPECT_EQ(shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogsFilter,
    ::testing::Values(FilterCase{{},
                                 u""_s,
                                 {u"[APP] started"_s, u"dns slow"_s, u"dial tcp: i/o Timeout"_s,
                                  u"dns cache hit"_s, u"dns ready"_s}},
                      FilterCase{{u"error"_s}, u""_s, {u"dial tcp: i/o Timeout"_s}},
                      FilterCase{{u"info"_s, u"error"_s}, u""_s, {}},
                      FilterCase{
                          {u"info"_s, u"info"_s}, u""_s, {u"[APP] started"_s, u"dns ready"_s}},
                      // The level's name matches: a warning line without the word in its payload.
                      FilterCase{{}, u"warn"_s, {u"dns slow"_s}},
                      FilterCase{{}, u"TIMEOUT"_s, {u"dial tcp: i/o Timeout"_s}},
                      // Level plus text.
                      FilterCase{{u"info"_s}, u"DNS"_s, {u"dns ready"_s}},
                      FilterCase{{u"debug"_s}, u"ready"_s, {}}));

// A burst of 50 lines within 100 ms is one refresh, 300 ms after the first line, showing all
// of them; a window that ends after the page closed does nothing.
TEST_F(LogsTest, ABurstOfLinesIsOneRefreshAtTheEndOfTheWindow) {
    LogsPageState& state = open();
    const int opened = state.refreshes();
    for (int i = 0; i < 50; ++i) {
        add(logLine(LogLevel::info, u"line %1"_s.arg(i)));
        pass(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(shown(), QStringList{});
    pass(std::chrono::milliseconds(199));
    EXPECT_EQ(state.refreshes(), opened);
    pass(std::chrono::milliseconds(1));
    EXPECT_EQ(state.refreshes(), opened + 1);
    EXPECT_EQ(shown().size(), 50);
    EXPECT_EQ(shown().constLast(), u"line 49"_s);
    EXPECT_EQ(state.state().logs, buffer());
    pass(std::chrono::seconds(1));
    EXPECT_EQ(state.refreshes(), opened + 1);

    add(logLine(LogLevel::info, u"late"_s));
    page.reset();
    pass(std::chrono::seconds(1));
    EXPECT_FALSE(throttler.isPending(foundation::FunctionTag::logs));
}

// A full buffer drops its oldest lines as new ones come, and a set-up empties it: the rows the
// page shows stay those of the filtered buffer.
TEST_F(LogsTest, ShownRowsFollowABufferThatDropsItsOldestLines) {
    scope.set(app::logsProvider, app::LogBuffer(foundation::RingBuffer<core::Log>::create(6)));
    LogsPageState& state = open();
    state.setKeywords({u"error"_s});
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3; ++i)
            add(logLine(i == 1 ? LogLevel::error : LogLevel::info, u"%1.%2"_s.arg(round).arg(i)));
        pass(LogsPageState::refreshWindow);
        QStringList expected;
        for (const core::Log& log : screens::filteredLogs(buffer(), {u"error"_s}, {}))
            expected << log.payload;
        EXPECT_EQ(shown(), expected) << round;
    }
    EXPECT_EQ(shown(), (QStringList{u"3.1"_s, u"4.1"_s}));

    app::handleNeedSetup(scope, {});
    pass(LogsPageState::refreshWindow);
    EXPECT_EQ(shown(), QStringList{});
}

TEST_F(LogsTest, FollowFlagAndKeywordsAreTheViewsOwn) {
    LogsPageState& state = open();
    EXPECT_EQ(state.state(), screens::LogsState{});
    state.setKeywords({u"error"_s});
    state.setQuery(u"tcp"_s);
    state.stopFollowing();
    EXPECT_FALSE(state.autoScrollToEnd());
    state.toggleAutoScroll();
    state.toggleAutoScroll();
    state.toggleAutoScroll();
    EXPECT_EQ(state.state(), (screens::LogsState{{}, {u"error"_s}, u"tcp"_s, true}));
}

namespace {

struct ExportCase {
    const char* name;
    bool emptyBuffer;
    // Relative to the temporary folder; none: the user cancels.
    std::optional<QString> answer;
    // The file's content afterwards; none: no file.
    std::optional<QByteArray> file;
    bool tip;
    bool failed;
};

const QByteArray allLines =
    "Log(logLevel: LogLevel.info, payload: [APP] started, dateTime: 2026-12-26 08:05:09)\n"
    "Log(logLevel: LogLevel.error, payload: 节点 «東京» — timeout ✓, dateTime: 2026-12-26 "
    "08:05:10)\n"
    "Log(logLevel: LogLevel.warning, payload: café  two  spaces, dateTime: 2026-12-26 08:05:11)";

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

class LogsExport : public LogsTest, public ::testing::WithParamInterface<ExportCase> {};

} // namespace

// The export writes the whole buffer, whatever the page filters: one text form per line in
// buffer order, "\n" between them and none after the last, UTF-8 without a byte-order mark,
// into the chosen file (its folders made, an old file replaced). A cancel writes and shows
// nothing; a failure is a warning line and a message, never the success tip.
TEST_P(LogsExport, WritesTheWholeBufferToTheChosenFile) {
    const ExportCase& c = GetParam();
    clock.setNow(QDateTime(QDate(2026, 12, 26), QTime(23, 59, 30)).toMSecsSinceEpoch() * 1000);
    if (!c.emptyBuffer) {
        add(logLine(LogLevel::info, u"[APP] started"_s, u"2026-12-26 08:05:09"_s));
        add(logLine(LogLevel::error, u"节点 «東京» — timeout ✓"_s, u"2026-12-26 08:05:10"_s));
        add(logLine(LogLevel::warning, u"café  two  spaces"_s, u"2026-12-26 08:05:11"_s));
    }
    QFile(dir.filePath(u"plain-file"_s)).open(QIODevice::WriteOnly);
    if (c.answer)
        dialog.answer = dir.filePath(*c.answer);
    const QString target = dialog.answer.value_or(dir.filePath(u"none"_s));
    if (QFile old(target); c.answer && old.open(QIODevice::WriteOnly))
        old.write("an older, longer export that must not survive");
    LogCapture capture;

    LogsPageState& state = open();
    state.setKeywords({u"info"_s});
    state.setQuery(u"started"_s);
    state.exportLogs();
    EXPECT_TRUE(state.busy());
    ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));

    ASSERT_EQ(dialog.asked.size(), 1);
    EXPECT_EQ(dialog.asked[0].suggestedName, u"ORVIX_2026-12-26.log"_s);
    EXPECT_EQ(dialog.asked[0].startFolder, downloads);
    QFile written(target);
    if (c.file) {
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), *c.file);
    } else if (!c.answer) {
        EXPECT_FALSE(written.exists());
    }
    EXPECT_EQ(tips, c.tip ? 1 : 0);
    EXPECT_EQ(surface.messages.size(), c.failed ? 1 : 0);
    EXPECT_EQ(capture.contains(u"[APP] exportLogs ===> "_s), c.failed);
    EXPECT_FALSE(loading.isSet());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogsExport,
    ::testing::Values(
        ExportCase{"Full", false, u"exports/new/ORVIX_2026-12-26.log"_s, allLines, true, false},
        ExportCase{"Empty", true, u"empty.log"_s, QByteArray(""), true, false},
        ExportCase{"Cancelled", false, std::nullopt, std::nullopt, false, false},
        ExportCase{"Unwritable", false, u"plain-file/ORVIX.log"_s, std::nullopt, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogExportName, IsTheLocalDateWhateverTheTime) {
    for (const QTime time : {QTime(0, 0), QTime(23, 59, 59)})
        EXPECT_EQ(screens::logExportFileName(QDateTime(QDate(2026, 3, 1), time)),
                  u"ORVIX_2026-03-01.log"_s);
}
