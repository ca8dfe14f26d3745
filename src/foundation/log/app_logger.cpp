/*
 * Builds one redacted "[APP] " line per message, sends it to the console sink or standard output,
 * then hands the same line to the collector if one is attached. Both destinations sit in
 * process-wide slots that the setters swap and that log reads afresh on each call, without a lock.
 * showErrorMessage logs first and shows second, so the error is recorded even when no message view
 * is there.
 */
#include "foundation/log/app_logger.h"

#include "foundation/async/clock.h"
#include "foundation/log/log_redaction.h"
#include "foundation/log/message_queue.h"

#include <QByteArray>
#include <cstdio>

namespace norvane::foundation {

namespace {
AppLogger::ConsoleSink& consoleSlot() {
    static AppLogger::ConsoleSink sink;
    return sink;
}
AppLogger::Collector& collectorSlot() {
    static AppLogger::Collector collector;
    return collector;
}
} // namespace

void AppLogger::log(const QString& message, LogLevel level) noexcept {
    try {
        // Secrets never reach the console or the log buffer (and through it an export).
        const QString line = QStringLiteral("[APP] ") + redactSecrets(message);
        if (auto& sink = consoleSlot()) {
            sink(line);
        } else {
            const QByteArray bytes = line.toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
            // Flushed per line, so the last lines before a crash are not left in the stdio buffer.
            std::fflush(stdout);
        }
        if (auto& collector = collectorSlot()) {
            const QString dateTime = Clock::current().now().toLocalTime().toString(
                QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            collector(level, line, dateTime);
        }
    } catch (...) {
        // A logger never fails its caller.
    }
}

AppLogger::ConsoleSink AppLogger::setConsoleSink(ConsoleSink sink) {
    return std::exchange(consoleSlot(), std::move(sink));
}

AppLogger::Collector AppLogger::setCollector(Collector collector) {
    return std::exchange(collectorSlot(), std::move(collector));
}

bool AppLogger::collecting() {
    return static_cast<bool>(collectorSlot());
}

// The lambda holds no sink or collector, so a callback handed out earlier follows later changes to
// either slot.
AppLogger::LogFn AppLogger::logFn() {
    return [](const QString& message, LogLevel level) { AppLogger::log(message, level); };
}

AppLogger::ErrorMessageFn AppLogger::showErrorMessageFn() {
    return [](const QString& text) { showErrorMessage(text); };
}

void showErrorMessage(const QString& text) noexcept {
    AppLogger::log(text, LogLevel::error);
    try {
        // With an active message view the text is logged a second time, at info level behind
        // "message: ", as it is queued.
        if (!text.isEmpty())
            showMessage(text);
    } catch (...) {
    }
}

} // namespace norvane::foundation
