#pragma once

#include "foundation/log/log_level.h"

#include <QString>
#include <functional>

namespace norvane::foundation {

// The one logger of the application core. Every line is "[APP] " + message on standard output;
// once a collector is attached (the app controller exists) the line is also handed to it for the
// in-app log buffer. Secrets in a message are masked first (redactSecrets). There is no level
// filter.
class AppLogger {
public:
    using ConsoleSink = std::function<void(const QString& line)>;
    using Collector =
        std::function<void(LogLevel level, const QString& line, const QString& dateTime)>;

    static void log(const QString& message, LogLevel level = LogLevel::info) noexcept;

    // Replaces the console (tests capture lines); an empty sink restores standard output.
    static ConsoleSink setConsoleSink(ConsoleSink sink);
    // Attaching a collector turns log collection on; nothing turns it off in the app.
    static Collector setCollector(Collector collector);
    [[nodiscard]] static bool collecting();

    // The plain callbacks handed to components that take a logger as a function.
    using LogFn = std::function<void(const QString& message, LogLevel level)>;
    using ErrorMessageFn = std::function<void(const QString& text)>;
    [[nodiscard]] static LogFn logFn();
    [[nodiscard]] static ErrorMessageFn showErrorMessageFn();
};

// Logs the text at error level, then shows it as a transient message (an empty text is logged
// but not shown).
void showErrorMessage(const QString& text) noexcept;

} // namespace norvane::foundation
