/*
 * Checks the wire protocol from the bottom up: bytes to lines, lines to answers or events,
 * requests back to bytes, and the socket both sides meet on. The parsing tests are tables, where a
 * row holds an input and what must come of it. The socket tests work on real directories,
 * permissions and process ids, because the rules there depend on the state of the system.
 */
#include "core/core_errors.h"
#include "core/core_protocol.h"
#include "core/core_server_socket.h"
#include "core/utf8_line_splitter.h"
#include "foundation/async/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvane::core;
using norvane::foundation::Clock;
using norvane::foundation::FakeClock;

namespace {

// Each entry of chunks is one read, so where the entries are cut is part of the case. The name
// becomes the test's name, which GoogleTest limits to letters, digits and underscores and requires
// to be unique.
struct SplitCase {
    const char* name;
    std::vector<QByteArray> chunks;
    QStringList lines;
    int errors;
};

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, yieldsTheLinesOfTheStream) {
    const auto& c = GetParam();
    Utf8LineSplitter splitter;
    QStringList lines;
    int errors = 0;
    const auto onLine = [&](const QString& line) { lines << line; };
    const auto onError = [&](std::exception_ptr) { ++errors; };
    for (const auto& chunk : c.chunks)
        splitter.feed(chunk, onLine, onError);
    // Needed for what no break has ended: "a\nb" yields b only here, and a character cut off by
    // the end of the stream becomes an error only here.
    splitter.finish(onLine, onError);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(errors, c.errors);
}

// A carriage return ends a line at once and a line feed right after it adds nothing, even in the
// next read. So "a\r\n\nb\n" gives a, an empty line and b. A bad byte costs its whole line but not
// the following one: ok, an invalid byte, next gives two lines and one error. Overlong forms,
// surrogates and values above the Unicode range count as bad bytes too.
INSTANTIATE_TEST_SUITE_P(
    Framing, LineSplitting,
    ::testing::Values(
        SplitCase{"lf", {"a\nb\n"}, {"a", "b"}, 0}, SplitCase{"cr", {"a\rb\r"}, {"a", "b"}, 0},
        SplitCase{"crlf", {"a\r\nb\r\n"}, {"a", "b"}, 0},
        SplitCase{"crlfSplitAcrossReads", {"a\r", "\nb\r", "\n"}, {"a", "b"}, 0},
        SplitCase{"crThenLfIsOneBreakButLfLfIsTwo", {"a\r\n\nb\n"}, {"a", "", "b"}, 0},
        SplitCase{"lineAcrossReads", {"{\"me", "thod\"", ":1}\n"}, {"{\"method\":1}"}, 0},
        SplitCase{
            "multiByteCharacterSplit", {"\xc3", "\xa9t\xc3\xa9\n"}, {QString::fromUtf8("été")}, 0},
        SplitCase{"fourByteCharacterSplit",
                  {"\xf0\x9f", "\x98", "\x80\n"},
                  {QString::fromUtf8("\xf0\x9f\x98\x80")},
                  0},
        SplitCase{"lastLineWithoutBreak", {"a\nb"}, {"a", "b"}, 0},
        SplitCase{"invalidByteDropsOnlyItsLine", {"ok\n\xff\nnext\n"}, {"ok", "next"}, 1},
        SplitCase{"overlongFormRejected", {"\xc0\xaf\n"}, {}, 1},
        SplitCase{"surrogateRejected", {"\xed\xa0\x80\n"}, {}, 1},
        SplitCase{"aboveUnicodeRangeRejected", {"\xf4\x90\x80\x80\n"}, {}, 1},
        SplitCase{"truncatedSequenceAtEndOfStream", {"ok\n\xe2\x82"}, {"ok"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrictUtf8Decoder, keepsACutSequenceForTheNextChunkAndFailsOnMalformedBytes) {
    StrictUtf8Decoder decoder;
    // The euro sign is E2 82 AC. Its first two bytes are held back here and completed by the AC
    // that opens the next chunk.
    EXPECT_EQ(decoder.decode("ab\xe2\x82"), QStringLiteral("ab"));
    EXPECT_EQ(decoder.decode("\xac!"), QString::fromUtf8("€!"));
    EXPECT_THROW(decoder.decode("\x80"), CoreMessageException);
    // A failure leaves no state behind that would spoil the following chunk.
    EXPECT_EQ(decoder.decode("fine"), QStringLiteral("fine"));
    // One byte of a three-byte character is no error yet, since the rest could still come.
    // Finishing makes it one.
    decoder.decode("\xe2");
    EXPECT_THROW(decoder.finish(), CoreMessageException);
}

// isEvent is read only for valid rows, because an invalid line throws before there is anything to
// look at.
struct LineCase {
    const char* name;
    const char* line;
    bool valid;
    bool isEvent;
};

class IncomingLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(IncomingLines, areAcceptedOrRejectedByTheProtocolRules) {
    const auto& c = GetParam();
    if (!c.valid) {
        EXPECT_THROW(parseCoreLine(QString::fromUtf8(c.line)), CoreMessageException);
        return;
    }
    const IncomingLine parsed = parseCoreLine(QString::fromUtf8(c.line));
    EXPECT_EQ(parsed.event.has_value(), c.isEvent);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IncomingLines,
    ::testing::Values(
        LineCase{"answerWithCode", R"({"method":"getIsInit","data":true,"id":"x#1","code":0})",
                 true, false},
        LineCase{"answerWithoutCode", R"({"method":"getIsInit","data":true,"id":"x#1"})", true,
                 false},
        LineCase{"answerWithNullCode",
                 R"({"method":"getIsInit","data":true,"id":"x#1","code":null})", true, false},
        LineCase{"answerWithErrorCode",
                 R"({"method":"validateConfig","data":"bad","id":"x#1","code":-1})", true, false},
        LineCase{"answerWithOtherCode", R"({"method":"getIsInit","id":"x#1","code":1})", false,
                 false},
        LineCase{"neverSentMethodAccepted",
                 R"({"method":"getCurrentProfileName","data":"p","id":"x#1"})", true, false},
        LineCase{"unknownMethod", R"({"method":"GetIsInit","id":"x#1"})", false, false},
        LineCase{"missingMethod", R"({"data":{"type":"log","data":{}}})", false, false},
        LineCase{"idNotText", R"({"method":"message","id":5})", false, false},
        LineCase{"eventWithoutId", R"({"method":"message","data":{"type":"loaded","data":"p"}})",
                 true, true},
        LineCase{"eventWithEmptyId",
                 R"({"method":"message","data":{"type":"crash","data":"x"},"id":""})", true, true},
        LineCase{"eventWithNullId",
                 R"({"method":"message","data":{"type":"log","data":{}},"id":null})", true, true},
        LineCase{"eventDataNotObject", R"({"method":"message","data":"log"})", false, false},
        LineCase{"eventUnknownType", R"({"method":"message","data":{"type":"Log","data":{}}})",
                 false, false},
        LineCase{"notJson", "hello", false, false}, LineCase{"notAnObject", "[1,2]", false, false},
        LineCase{"escapedMethodName", R"({"method":"\u0067etIsInit","id":"x#1"})", true, false},
        LineCase{"escapedKey", R"({"\u006dethod":"getIsInit","id":"x#1"})", true, false},
        LineCase{"spacesAndNestedBrackets",
                 R"( { "method" : "getProxies" , "data" : {"a":["}",{"b":"]"}]} , "id":"x" } )",
                 true, false},
        LineCase{"textAfterTheObject", R"({"method":"getIsInit","id":"x#1"} {})", false, false},
        LineCase{"brokenAnswerData", R"({"method":"getIsInit","data":tru,"id":"x#1"})", false,
                 false},
        LineCase{"brokenEventPayload",
                 R"({"method":"message","data":{"type":"delay","data":{"name":}}})", false, false},
        LineCase{"eventWithoutType", R"({"method":"message","data":{"data":1}})", false, false},
        LineCase{"eventDataMissing", R"({"method":"message"})", false, false},
        LineCase{"repeatedKeyLastWins",
                 R"({"method":"nope","method":"message","data":{"type":"loaded","data":"p"}})",
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncomingLine, answerKeepsItsDataAndReadsTheCode) {
    const auto withError = parseCoreLine(
        QStringLiteral(R"({"method":"validateConfig","data":"bad yaml","id":"v#1","code":-1})"));
    // The code -1 on the wire reads as error, and the data keeps the core's own text instead of
    // turning into an exception.
    EXPECT_EQ(withError.result.code, ResultType::error);
    EXPECT_EQ(withError.result.data, Json("bad yaml"));
    EXPECT_EQ(withError.result.id, QStringLiteral("v#1"));
    const auto event = parseCoreLine(
        QStringLiteral(R"({"method":"message","data":{"type":"delay","data":{"name":"a"}}})"));
    ASSERT_TRUE(event.event);
    EXPECT_EQ(event.event->type, CoreEventType::delay);
    EXPECT_EQ(event.event->data, Json({{"name", "a"}}));
}

TEST(IncomingLine, anEventPayloadStaysTextUntilItIsDecoded) {
    // Here data comes before type, so the payload must be found whatever the order of the keys.
    const CoreLine line =
        readCoreLine(R"({"method":"message","data":{"data":{"Payload":tru},"type":"log"}})");
    ASSERT_EQ(line.event, CoreEventType::log);
    EXPECT_EQ(line.payload, R"({"Payload":tru})");
    // parseCoreLine refuses a broken payload at once. With readCoreLine the failure waits for
    // decodeEvent, so an event that is dropped before that never costs a decode.
    EXPECT_THROW((void)line.decodeEvent(), CoreMessageException);
}

TEST(RequestLines, areSerialisedOnceAsTheRecordWouldBe) {
    // Quotes, a backslash, a line break and a control character are the characters that get
    // escaped twice when an object is sent as text inside JSON. For example, {"n":1} travels as
    // "{\"n\":1}".
    const Json data = {{"raw-config", {{"name", "a \"quoted\" \\ line\nnext\u0001"}}}, {"n", 1}};
    EXPECT_EQ(encodeAsJsonText(data), Json(data.dump()).dump());
    const Action action{ActionMethod::setupConfig, Json(data.dump()), QStringLiteral("s#1\"x")};
    // The data goes in already encoded and must not be encoded again. The bytes have to equal
    // those of the Action built from the same values, plus the line feed that ends the request.
    EXPECT_EQ(encodeRequestLine(action.method, encodeAsJsonText(data), action.id),
              QByteArray::fromStdString(action.toJson().dump()) + '\n');
}

TEST(EnumDecoding, namesTheSupportedValues) {
    const auto message = [](const Json& value) {
        try {
            decodeEnumName<CoreEventType>(value);
        } catch (const CoreMessageException& e) {
            return e.message();
        }
        // An empty text means nothing was thrown, which then fails the comparison below.
        return QString();
    };
    EXPECT_EQ(
        message(Json()),
        QStringLiteral(
            "A value must be provided. Supported values: log, delay, request, loaded, crash"));
    EXPECT_EQ(message(Json("Log")),
              QStringLiteral(
                  "`Log` is not one of the supported values: log, delay, request, loaded, crash"));
    // The count and both ends pin the list, so adding or removing an ActionMethod means changing
    // this test.
    EXPECT_EQ(enumNames<ActionMethod>().size(), 38);
    EXPECT_EQ(enumNames<ActionMethod>().front(), QStringLiteral("message"));
    EXPECT_EQ(enumNames<ActionMethod>().back(), QStringLiteral("getCurrentProfileName"));
}

TEST(Request, isSerialisedAsMethodDataIdInThatOrder) {
    const Action action{ActionMethod::getProxies, nullptr, QStringLiteral("getProxies#1abc")};
    // Sorted keys would put data first, so this fails if the JSON type stops keeping the order of
    // insertion. Empty data is written as null, not left out.
    EXPECT_EQ(action.toJson().dump(),
              R"({"method":"getProxies","data":null,"id":"getProxies#1abc"})");
    EXPECT_EQ(Action::fromJson(action.toJson()), action);
    EXPECT_TRUE(action.toString().startsWith(
        QStringLiteral("Action(method: ActionMethod.getProxies, data: null")));
}

TEST(RequestId, namesTheMethodTheTimeAndEightLettersAndDiffersWithinOneMicrosecond) {
    // The clock stands still between the two calls, so both ids carry the same time and only the
    // eight letters can tell them apart.
    FakeClock clock;
    Clock::Override use(clock);
    const QString a = newRequestId(ActionMethod::getProxies);
    const QString b = newRequestId(ActionMethod::getProxies);
    const QRegularExpression shape(
        QStringLiteral("^getProxies#%1[a-z]{8}$").arg(clock.nowMicros()));
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(shape.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

TEST(SocketPath, staysTheSameAndIsBoundInAPrivateDirectory) {
    const QString path = coreSocketPath();
    EXPECT_EQ(coreSocketPath(), path);
    const QFileInfo info(path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^NorvaneSocket_\\d{1,4}\\.sock$"))
                    .match(info.fileName())
                    .hasMatch());
    EXPECT_TRUE(info.path().startsWith(QStringLiteral("/tmp/")));
    CoreServerSocket socket(path);
    ASSERT_NE(socket.ensureBound(), nullptr);
    struct stat dir {};
    // lstat does not follow links, so a symbolic link in place of the directory would fail the
    // check below.
    ASSERT_EQ(::lstat(QFile::encodeName(info.path()).constData(), &dir), 0);
    EXPECT_TRUE(S_ISDIR(dir.st_mode));
    // Only the owner may list, enter or change the directory.
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(path));
    // A later start can tell whether the process it belongs to still runs.
    QFile owner(info.path() + QStringLiteral("/owner.pid"));
    ASSERT_TRUE(owner.open(QIODevice::ReadOnly));
    EXPECT_EQ(owner.readAll(), QByteArray::number(qint64(::getpid())));
    // Releasing removes the owner file as well, or the directory could not be gone afterwards.
    socket.release();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(info.path()));
}

TEST(SocketPath, theDirectoriesOfEndedProcessesAreRemovedAndNoOthers) {
    // Produces the id of a process that has certainly ended. The child leaves through _exit so
    // that it runs none of the test program's exit handlers, and it must be waited for, because an
    // ended child that nobody has collected still holds its id.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const QByteArray ended = QByteArray::number(qint64(child));
    // The parent of the test program is a process other than ours that is still running.
    const QByteArray running = QByteArray::number(qint64(::getppid()));
    const QByteArray ours = QByteArray::number(qint64(::getpid()));

    QTemporaryDir parent;
    // A directory goes only if its name has the expected start and its owner file names an ended
    // process. When the owner is unknown or unreadable it stays, and so does other.crashed,
    // although its owner has ended.
    const struct {
        const char* name;
        const char* owner; // nullptr: no owner file
        bool removed;
    } rows[] = {
        {"norvane-core.crashed", ended.constData(), true},
        {"norvane-core.running", running.constData(), false},
        {"norvane-core.ours", ours.constData(), false},
        {"norvane-core.unmarked", nullptr, false},
        {"norvane-core.garbled", "not a pid", false},
        {"other.crashed", ended.constData(), false},
    };
    for (const auto& row : rows) {
        const QString dir = parent.filePath(QLatin1String(row.name));
        ASSERT_TRUE(QDir().mkpath(dir));
        // Gives every directory some content, so removing one has to cope with a directory that is
        // not empty.
        QFile socketFile(dir + QStringLiteral("/NorvaneSocket_1.sock"));
        ASSERT_TRUE(socketFile.open(QIODevice::WriteOnly));
        if (row.owner) {
            QFile owner(dir + QStringLiteral("/owner.pid"));
            ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
            owner.write(row.owner);
        }
    }
    EXPECT_EQ(CoreServerSocket::removeStaleDirectories(parent.path()), 1);
    for (const auto& row : rows)
        EXPECT_EQ(QFileInfo::exists(parent.filePath(QLatin1String(row.name))), !row.removed)
            << row.name;
}

TEST(SocketPath, aDirectoryOthersCanEnterIsRefused) {
    // The mode is set with chmod after mkdir, because what mkdir alone grants depends on the umask
    // of whoever runs the tests.
    QTemporaryDir parent;
    const QString shared = parent.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    CoreServerSocket socket(shared + QStringLiteral("/NorvaneSocket_1.sock"));
    EXPECT_THROW(socket.ensureBound(), norvane::foundation::AppError);
}

TEST(CoreErrors, timeOutsPrintTheirDuration) {
    EXPECT_EQ(CoreTimeoutException(std::chrono::seconds(15)).message(),
              QStringLiteral("timed out after 0:00:15.000000"));
    EXPECT_EQ(CoreTimeoutException(std::chrono::seconds(180)).message(),
              QStringLiteral("timed out after 0:03:00.000000"));
}

} // namespace
