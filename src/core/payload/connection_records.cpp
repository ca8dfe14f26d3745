/*
 * Makes and decodes log lines, stamping each with the local time at which it is built. The
 * JsonCodec specialisation sends decoding to the hand-written fromJson, while toJson hands
 * encoding to the generic record encoder. Both app and fromJson take the stamp from
 * nowDisplayText, which keeps its last text per thread, so threads share nothing.
 */
#include "core/payload/connection_records.h"

#include "core/core_protocol.h"
#include "foundation/async/clock.h"

#include <limits>

namespace norvane::core {

QString nowDisplayText() {
    // A log flood stamps thousands of lines within one second: format each second once.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QString text;
    const qint64 now = foundation::Clock::current().nowMicros() / 1'000'000;
    // The test is for inequality, so a clock set back also gets a fresh text.
    if (now != second) {
        text = QDateTime::fromSecsSinceEpoch(now).toLocalTime().toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        second = now;
    }
    return text;
}

Log Log::app(QString payload) {
    return Log{LogLevel::info, std::move(payload), nowDisplayText()};
}

Json Log::toJson() const {
    return foundation::encodeRecord(*this);
}

Log Log::fromJson(const Json& json) {
    if (!json.is_object())
        throw foundation::DecodeError(QStringLiteral("expected an object"));
    Log out{LogLevel::info, {}, nowDisplayText()};
    if (const auto level = json.find("LogLevel"); level != json.end() && !level->is_null()) {
        // A level that is not a string becomes an empty result and ends in the same error as an
        // unknown word.
        const auto member =
            level->is_string()
                ? foundation::enumFromWord<LogLevel>(level->get_ref<const std::string&>())
                : std::nullopt;
        if (!member) {
            // A string is shown bare, because dump would add quotes; other values are shown as
            // JSON, so a level of 5 reads `5`.
            const QString shown = level->is_string()
                                      ? QString::fromStdString(level->get<std::string>())
                                      : QString::fromStdString(level->dump());
            throw foundation::DecodeError(u'`' + shown +
                                          QStringLiteral("` is not one of the supported values: ") +
                                          enumNames<LogLevel>().join(QStringLiteral(", ")));
        }
        out.logLevel = *member;
    }
    if (const auto payload = json.find("Payload"); payload != json.end() && !payload->is_null())
        out.payload = foundation::decodeValue<QString>(*payload);
    return out;
}

} // namespace norvane::core
