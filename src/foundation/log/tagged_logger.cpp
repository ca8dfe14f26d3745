/*
 * Puts "[tag] " before a message and passes the line to one sink shared by all tagged loggers. The
 * sink prints nothing; it counts the line and shows it to the observer, if one is set. Info,
 * warning and error take the same path, so the level is not passed on and the error and stack
 * trace go unread.
 */
#include "foundation/log/tagged_logger.h"

#include "foundation/async/clock.h"

#include <utility>

namespace norvane::foundation {

LogOutput& LogOutput::instance() {
    static LogOutput output;
    return output;
}

QString LogOutput::timePrefix() {
    return Clock::current().now().toLocalTime().toString(QStringLiteral("[HH:mm:ss]"));
}

void LogOutput::write(const QString& line, const std::exception_ptr&, const QString&) {
    // The prefix is built as the sink always did; the line itself goes nowhere.
    const QString prefixed = timePrefix() + u' ' + line;
    Q_UNUSED(prefixed);
    Q_UNUSED(m_firstSwitch);
    Q_UNUSED(m_secondSwitch);
    // Counted before the observer runs, so written() already includes the line it is looking at.
    // The observer gets the line without the time prefix.
    ++m_written;
    if (m_observer)
        m_observer(line);
}

LogOutput::Observer LogOutput::setObserver(Observer observer) {
    return std::exchange(m_observer, std::move(observer));
}

// Tag "Db" and message "opened" give "[Db] opened".
QString TaggedLogger::line(const QString& message) const {
    return u'[' + m_tag + QStringLiteral("] ") + message;
}

// Neither written() nor the observer notices a debug call.
void TaggedLogger::debug(const QString&, const std::exception_ptr&) const {
    // Debug lines are dropped before the sink.
}

void TaggedLogger::info(const QString& message, const std::exception_ptr& error) const {
    LogOutput::instance().write(line(message), error);
}

void TaggedLogger::warning(const QString& message, const std::exception_ptr& error,
                           const QString& stackTrace) const {
    LogOutput::instance().write(line(message), error, stackTrace);
}

void TaggedLogger::error(const QString& message, const std::exception_ptr& error,
                         const QString& stackTrace) const {
    LogOutput::instance().write(line(message), error, stackTrace);
}

} // namespace norvane::foundation
