#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace norvane::foundation {

// All tagged loggers write to this one sink. It builds the local time prefix "[hh:mm:ss]" and
// discards the line: tagged lines reach neither the console nor the log buffer.
class LogOutput {
public:
    static LogOutput& instance();
    void write(const QString& line, const std::exception_ptr& error = {},
               const QString& stackTrace = {});

    // Sees every line handed to the sink (tests check what a component logged); returns the
    // previous observer.
    using Observer = std::function<void(const QString& line)>;
    Observer setObserver(Observer observer);

    [[nodiscard]] static QString timePrefix();
    [[nodiscard]] int minimumLevel() const { return 1; } // info
    [[nodiscard]] qint64 written() const { return m_written; }

private:
    LogOutput() = default;
    qint64 m_written = 0;
    Observer m_observer;
    bool m_firstSwitch = true;
    bool m_secondSwitch = false;
};

// A logger bound to its source file's name; lines are "[" + tag + "] " + message.
class TaggedLogger {
public:
    explicit TaggedLogger(QString tag) : m_tag(std::move(tag)) {}

    [[nodiscard]] const QString& tag() const { return m_tag; }
    [[nodiscard]] QString line(const QString& message) const;

    void debug(const QString& message, const std::exception_ptr& error = {}) const;
    void info(const QString& message, const std::exception_ptr& error = {}) const;
    void warning(const QString& message, const std::exception_ptr& error = {},
                 const QString& stackTrace = {}) const;
    void error(const QString& message, const std::exception_ptr& error = {},
               const QString& stackTrace = {}) const;

private:
    QString m_tag;
};

} // namespace norvane::foundation
