/*
 * Feeds raw bytes to a CoreLineReader and checks what comes back through the Qt event loop. The
 * callback turns each item of a batch into a short text in seen and notes the end of the stream in
 * ended. The tests feed, finish, then pump events until ended is set, and only then compare seen.
 */
#include "core/core_errors.h"
#include "core/core_line_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace norvane::core;

namespace {

// The payload is pasted in unchecked, so a test can build a line whose outer object is sound and
// whose payload is broken.
QByteArray logLine(const QByteArray& payload) {
    return R"({"method":"message","data":{"type":"log","data":)" + payload + "}}\n";
}

// Collects what the reader hands over, item by item, as short texts.
class CoreLineReaderTest : public ::testing::Test {
protected:
    void makeReader(std::size_t kept = 512) {
        reader = std::make_unique<CoreLineReader>(
            &context,
            [this](CoreLineReader::Batch& batch) {
                ++batches;
                for (auto& item : batch.items)
                    seen << describe(item);
                // Set after the batch's items are in seen, so a test that waits for ended also
                // sees the last items.
                ended = ended || batch.ended;
            },
            kept);
    }
    static QString describe(const CoreLineReader::Item& item) {
        if (const auto* answer = std::get_if<CoreLineReader::Answer>(&item))
            return answer->id + u'=' + QString::fromStdString(answer->data.dump());
        if (const auto* event = std::get_if<CoreEvent>(&item))
            return QString::fromStdString(enumWireName(event->type) + ":" + event->data.dump());
        try {
            std::rethrow_exception(std::get<std::exception_ptr>(item));
        } catch (const CoreMessageException&) {
            return QStringLiteral("error");
        }
    }
    bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    // Declared before reader, so it is still alive while the reader that was given its address is
    // destroyed.
    QObject context;
    std::unique_ptr<CoreLineReader> reader;
    QStringList seen;
    int batches = 0;
    bool ended = false;
};

TEST_F(CoreLineReaderTest, LinesArriveInOrderWithTheirErrorsAndTheEndAfterTheLastLine) {
    makeReader();
    reader->feed(R"({"method":"getIsInit","data":true,"id":"a"})"
                 "\r");
    // The leading line feed completes the carriage return of the previous feed as one break. The
    // invalid bytes and the non-JSON text each yield one error, in their place between the log and
    // the delay event.
    reader->feed("\n" + logLine(R"({"Payload":"x"})") + "\n\xff\xfe\nnot json\n");
    reader->feed(R"({"method":"message","data":{"type":"delay","data":{"name":"n"}}})"
                 "\n"
                 R"({"method":"getProxies","data":{},"id":"b"})");
    // The line with id b has no break, so only the end of the stream completes it.
    reader->finish();
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(seen, (QStringList{"a=true", R"(log:{"Payload":"x"})", "error", "error",
                                 R"(delay:{"name":"n"})", "b={}"}));
}

TEST_F(CoreLineReaderTest, AFloodKeepsTheNewestQueuedEventsAndNeverDecodesTheOthers) {
    makeReader();
    QByteArray flood;
    // The 88 oldest payloads are not JSON: decoding any of them would hand over an error.
    for (int i = 0; i < 600; ++i)
        flood += logLine(i < 88 ? "{\"Payload\":tru}" : "{\"n\":" + QByteArray::number(i) + "}");
    flood += R"({"method":"getIsInit","data":true,"id":"kept"})"
             "\n";
    reader->feed(flood);
    reader->finish();
    ASSERT_TRUE(waitFor([&] { return ended; }));
    // 600 events less the 88 oldest leave 512, the default of makeReader, and the answer makes
    // 513.
    ASSERT_EQ(seen.size(), 513);
    EXPECT_EQ(seen.first(), QStringLiteral(R"(log:{"n":88})"));
    EXPECT_EQ(seen[511], QStringLiteral(R"(log:{"n":599})"));
    EXPECT_EQ(seen.last(), QStringLiteral("kept=true")); // answers are never dropped
}

TEST_F(CoreLineReaderTest, NothingIsHandedOverOnceTheReaderIsGone) {
    makeReader();
    reader->feed(logLine("1"));
    reader->finish();
    reader.reset(); // before the event loop could deliver
    QCoreApplication::processEvents();
    EXPECT_EQ(batches, 0);
}

} // namespace
