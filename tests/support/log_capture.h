/*
 * Two scoped recorders that swap a log hook for one appending to their own list, and put the
 * former hook back when they end. The hooks are shared, so nested captures must end in reverse
 * order; otherwise the later one would reinstall the hook of a capture already gone.
 */
#pragma once

#include "foundation/log/app_logger.h"
#include "foundation/log/tagged_logger.h"

#include <QStringList>

namespace norvane::test {

// Captures the app logger's console lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        m_previous =
            foundation::AppLogger::setConsoleSink([this](const QString& line) { lines << line; });
    }
    ~LogCapture() { foundation::AppLogger::setConsoleSink(std::move(m_previous)); }
    // The installed sink holds this object's address, so a copy would record nothing itself and
    // would put the former sink back a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] bool contains(const QString& part) const {
        for (const auto& line : lines)
            if (line.contains(part))
                return true;
        return false;
    }

    QStringList lines;

private:
    foundation::AppLogger::ConsoleSink m_previous;
};

// Captures the tagged loggers' lines (which the shared sink otherwise discards).
class TaggedLogCapture {
public:
    TaggedLogCapture() {
        m_previous = foundation::LogOutput::instance().setObserver(
            [this](const QString& line) { lines << line; });
    }
    ~TaggedLogCapture() { foundation::LogOutput::instance().setObserver(std::move(m_previous)); }
    TaggedLogCapture(const TaggedLogCapture&) = delete;
    TaggedLogCapture& operator=(const TaggedLogCapture&) = delete;

    QStringList lines;

private:
    foundation::LogOutput::Observer m_previous;
};

} // namespace norvane::test
