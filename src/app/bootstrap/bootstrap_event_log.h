#pragma once

#include "app/bootstrap/app_bootstrap_stage.h"
#include "foundation/async/completer.h"

#include <QList>
#include <QString>
#include <boost/describe/enum.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

enum class BootstrapEventStatus { started, success, failure };
BOOST_DESCRIBE_ENUM(BootstrapEventStatus, started, success, failure)

// One start-up diagnostic: which stage, what happened, with which failure code, after how long.
struct BootstrapEvent {
    qint64 timestampMicros = 0; // local wall time of creation, microseconds since the epoch
    AppBootstrapStage stage = AppBootstrapStage::binding;
    BootstrapEventStatus status = BootstrapEventStatus::started;
    std::optional<QString> errorCode;
    std::optional<qint64> durationMs;
    QString build = QStringLiteral("unknown");

    // Stamped with the app clock's now.
    [[nodiscard]] static BootstrapEvent now(AppBootstrapStage stage, BootstrapEventStatus status,
                                            std::optional<QString> errorCode = std::nullopt,
                                            std::optional<qint64> durationMs = std::nullopt,
                                            QString build = QStringLiteral("unknown"));

    // "2024-05-01T09:30:00.123456", local time without a zone.
    [[nodiscard]] QString timestampText() const;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    bool operator==(const BootstrapEvent&) const = default;
};

// Start-up events: buffered (at most 500, later ones dropped) until the log is opened, then
// handed in recording order to the writer. Opening discards the buffer. Recording never fails.
class BootstrapEventLog {
public:
    using Writer = std::function<QCoro::Task<void>(BootstrapEvent event)>;
    static constexpr qsizetype bufferLimit = 500;

    // The default writer accepts an event and keeps nothing.
    explicit BootstrapEventLog(Writer writer = {});

    QCoro::Task<void> record(BootstrapEvent event);
    QCoro::Task<void> open();

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] const QList<BootstrapEvent>& buffered() const { return m_buffer; }

    [[nodiscard]] static BootstrapEventLog& instance();

private:
    Writer m_writer;
    bool m_open = false;
    foundation::Completer<void> m_tail;
    QList<BootstrapEvent> m_buffer;
};

// Reports each quarantine of the preference store as a failed `preferences` event with the
// quarantine's code and build "unknown"; the start-up installs it on the process-wide
// preferences (`CorePreferences::setQuarantineRecorder`).
[[nodiscard]] std::function<QCoro::Task<void>(QString code)>
preferenceQuarantineRecorder(BootstrapEventLog& log);

} // namespace norvane::app
