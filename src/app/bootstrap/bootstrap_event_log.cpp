#include "app/bootstrap/bootstrap_event_log.h"

#include "foundation/async/clock.h"
#include "foundation/async/task_util.h"

#include <QDateTime>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::app {

using foundation::Completer;

namespace {

template <typename E> std::string memberName(E value) {
    return boost::describe::enum_to_string(value, "?");
}

QCoro::Task<void> acceptEvent(BootstrapEvent) {
    co_return;
}

QCoro::Task<void> writeAfter(Completer<void> previous, Completer<void> next,
                             BootstrapEventLog::Writer writer, BootstrapEvent event) {
    co_await previous;
    try {
        QCoro::Task<void> written = writer(std::move(event));
        co_await std::move(written);
    } catch (...) {
        // A failing destination must not fail the recorder, nor hold up later events.
    }
    next.complete();
}

} // namespace

BootstrapEvent BootstrapEvent::now(AppBootstrapStage stage, BootstrapEventStatus status,
                                   std::optional<QString> errorCode,
                                   std::optional<qint64> durationMs, QString build) {
    return BootstrapEvent{foundation::Clock::current().nowMicros(),
                          stage,
                          status,
                          std::move(errorCode),
                          durationMs,
                          std::move(build)};
}

QString BootstrapEvent::timestampText() const {
    qint64 millis = timestampMicros / 1000;
    qint64 micros = timestampMicros % 1'000'000;
    if (micros < 0) {
        micros += 1'000'000;
        millis -= 1;
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.")) +
           QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
}

nlohmann::ordered_json BootstrapEvent::toJson() const {
    nlohmann::ordered_json json;
    json["timestamp"] = timestampText().toStdString();
    json["stage"] = memberName(stage);
    json["status"] = memberName(status);
    json["errorCode"] = errorCode ? nlohmann::ordered_json(errorCode->toStdString()) : nullptr;
    json["durationMs"] = durationMs ? nlohmann::ordered_json(*durationMs) : nullptr;
    json["build"] = build.toStdString();
    return json;
}

BootstrapEventLog::BootstrapEventLog(Writer writer)
    : m_writer(writer ? std::move(writer) : Writer(acceptEvent)) {
    m_tail.complete();
}

QCoro::Task<void> BootstrapEventLog::record(BootstrapEvent event) {
    if (!m_open) {
        if (m_buffer.size() < bufferLimit)
            m_buffer.append(std::move(event));
        co_return;
    }
    Completer<void> previous = m_tail;
    Completer<void> next;
    m_tail = next;
    foundation::SharedTask<void> write(writeAfter(previous, next, m_writer, std::move(event)));
    co_await write.get();
}

QCoro::Task<void> BootstrapEventLog::open() {
    if (!m_open) {
        m_open = true;
        m_buffer.clear();
    }
    co_return;
}

BootstrapEventLog& BootstrapEventLog::instance() {
    static BootstrapEventLog log;
    return log;
}

std::function<QCoro::Task<void>(QString code)>
preferenceQuarantineRecorder(BootstrapEventLog& log) {
    return [&log](QString code) {
        return log.record(BootstrapEvent::now(AppBootstrapStage::preferences,
                                              BootstrapEventStatus::failure, std::move(code)));
    };
}

} // namespace norvane::app
