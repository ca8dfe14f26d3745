/*
 * Keeps a filtered list of log lines in step with the app's log buffer and exports that buffer.
 * Each buffer change is stored as the pending snapshot, and a throttled, queued refresh later
 * applies it to the page's own copy. Applying compares the two copies, so that rows are only
 * removed at the old end and appended at the new one, while a change of keywords or query rebuilds
 * the list. The export reads the buffer itself, so neither the filters nor a waiting refresh
 * affect what is written.
 */
#include "screens/proxy/logs_page_state.h"

#include "app/state/app_state_providers.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/util/text_form.h"
#include "shell/theme/color_ext.h"
#include "system/save_file_dialog.h"

#include <QColor>
#include <QPointer>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::screens {

using core::Log;

namespace {
// A value with no described enumerator is named "info". These names are what the keywords are
// compared with.
QString levelName(foundation::LogLevel level) {
    return QString::fromLatin1(boost::describe::enum_to_string(level, "info"));
}

shell::AppendListModel<Log>::Roles lineRoles() {
    return {{"payload", [](const Log& log) { return QVariant(log.payload); }},
            {"level", [](const Log& log) { return QVariant(levelName(log.logLevel)); }},
            {"dateTime", [](const Log& log) { return QVariant(log.dateTime); }},
            {"levelColor", [](const Log& log) { return QVariant(logLevelColor(log.logLevel)); }}};
}

// How many of the oldest lines `next` dropped when it is `previous` less its first lines with
// lines appended; none when it is something else (a cleared buffer drops all).
std::optional<qsizetype> droppedFront(const QList<Log>& previous, const QList<Log>& next) {
    // Tries the smallest drop first. With previous [a, b, c] and next [b, c, d], 0 fails on a
    // against b, then 1 matches [b, c] and is returned. Once every old line is dropped the
    // compared range is empty and matches, so a cleared buffer gives previous.size().
    for (qsizetype dropped = 0; dropped <= previous.size(); ++dropped) {
        const qsizetype kept = previous.size() - dropped;
        // std::equal gets no end for `next`, so a kept part longer than `next` would be read past
        // its end.
        if (kept > next.size())
            continue;
        if (std::equal(previous.cbegin() + dropped, previous.cend(), next.cbegin()))
            return dropped;
    }
    return std::nullopt;
}
} // namespace

// A line has one level, so two different keywords together let nothing through. The level name
// needs no lower-casing because the enumerators are lower case already.
bool passesLogFilters(const Log& log, const QStringList& keywords, const QString& query) {
    const QString level = levelName(log.logLevel);
    for (const QString& keyword : keywords)
        if (keyword != level)
            return false;
    if (query.isEmpty())
        return true;
    const QString lower = query.toLower();
    return log.payload.toLower().contains(lower) || level.contains(lower);
}

QList<Log> filteredLogs(const QList<Log>& logs, const QStringList& keywords, const QString& query) {
    if (keywords.isEmpty() && query.isEmpty())
        return logs;
    QList<Log> out;
    for (const Log& log : logs)
        if (passesLogFilters(log, keywords, query))
            out << log;
    return out;
}

// Info leaves the switch by its break and shares the transparent result with values outside the
// enum.
QColor logLevelColor(foundation::LogLevel level) {
    switch (level) {
    case foundation::LogLevel::debug:
        return {0xBD, 0xBD, 0xBD};
    case foundation::LogLevel::info:
        break;
    case foundation::LogLevel::warning:
        return shell::ColorExt::darken(QColor(0xFF, 0xAB, 0x40));
    case foundation::LogLevel::error:
        return {0xFF, 0x52, 0x52};
    case foundation::LogLevel::silent:
        return {97, 97, 97};
    }
    return Qt::transparent;
}

// The date is taken after conversion to local time: 23:30 UTC on a machine at UTC+2 gives the next
// day's name.
QString logExportFileName(const QDateTime& now) {
    return QStringLiteral("ORVIX_") + now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
}

QByteArray logExportBytes(const QList<Log>& logs) {
    QStringList lines;
    lines.reserve(logs.size());
    for (const Log& log : logs)
        lines << foundation::toText(log);
    return lines.join(u'\n').toUtf8();
}

LogsPageState::LogsPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                             Options options, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_options(std::move(options)),
      m_lines(app::kLogCapacity, lineRoles(), this) {
    // The first snapshot is applied at once, without the throttle, so the page opens with its
    // lines in place. Pending and shown copies start out equal, and only later buffer changes go
    // through onBuffer().
    const app::LogBuffer buffer = scope.read(app::logsProvider);
    m_pending = buffer ? buffer->toList() : QList<Log>{};
    apply(m_pending);
    m_buffer = scope.listen(app::logsProvider, [this](const auto&, const app::LogBuffer& next) {
        onBuffer(next ? next->toList() : QList<Log>{});
    });
}

LogsState LogsPageState::state() const {
    return {m_logs, m_keywords.value(), m_query.value(), m_autoScrollToEnd.value()};
}

void LogsPageState::onBuffer(const QList<Log>& entries) {
    if (entries == m_pending)
        return;
    // Stored before the throttler is asked: whichever call ends up running, refresh() reads the
    // newest snapshot and not the one that started the timer.
    m_pending = entries;
    foundation::KeyedThrottler& throttler =
        m_options.throttler ? *m_options.throttler : foundation::KeyedThrottler::instance();
    // The timer may outlive the page; then the refresh does nothing.
    throttler.run(
        foundation::FunctionTag::logs,
        [page = QPointer<LogsPageState>(this)] {
            if (page)
                page->refresh();
        },
        refreshWindow);
}

void LogsPageState::refresh() {
    if (m_pending == m_logs)
        return;
    // After the current frame, and only while the page is still there.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because an earlier queued call may have applied the same snapshot by
            // now.
            if (m_pending != m_logs)
                apply(m_pending);
        },
        Qt::QueuedConnection);
}

void LogsPageState::apply(QList<Log> next) {
    ++m_refreshes;
    const std::optional<qsizetype> dropped = droppedFront(m_logs, next);
    if (!dropped) {
        m_logs = std::move(next);
        rebuild();
        return;
    }
    // The usual change: the oldest lines went and new ones came; the rows shown stay.
    const QStringList keywords = m_keywords.value();
    const QString query = m_query.value();
    qsizetype shownDropped = 0;
    // Counts the dropped lines that had a row, since filtered-out lines have none to remove. It
    // must run before m_logs is replaced, and relies on the rows having been built with the
    // current filters, which rebuild() ensures after each filter change.
    for (qsizetype i = 0; i < *dropped; ++i)
        shownDropped += passesLogFilters(m_logs[i], keywords, query) ? 1 : 0;
    const qsizetype kept = m_logs.size() - *dropped;
    m_logs = std::move(next);
    m_lines.removeFirst(shownDropped);
    m_lines.append(filteredLogs(m_logs.mid(kept), keywords, query));
    // Raised on each applied snapshot, even when the filters hid every line that came or went.
    m_revision = m_revision.value() + 1;
}

// A new filter can change any row, so the list is made afresh from m_logs. Callers set the
// keywords or query first, because both are read here.
void LogsPageState::rebuild() {
    m_lines.clear();
    m_lines.append(filteredLogs(m_logs, m_keywords.value(), m_query.value()));
    m_revision = m_revision.value() + 1;
}

void LogsPageState::setKeywords(const QStringList& keywords) {
    if (keywords == m_keywords.value())
        return;
    m_keywords = keywords;
    rebuild();
}

void LogsPageState::setQuery(const QString& query) {
    if (query == m_query.value())
        return;
    m_query = query;
    rebuild();
}

void LogsPageState::stopFollowing() {
    m_autoScrollToEnd = false;
}

void LogsPageState::toggleAutoScroll() {
    m_autoScrollToEnd = !m_autoScrollToEnd.value();
}

void LogsPageState::exportLogs() {
    // The result is empty or false when the task failed or the user cancelled; the success tip is
    // shown for true alone.
    launch<bool>([this] { return exportTask(); },
                 {.title = QStringLiteral("exportLogs"), .holdLoading = true},
                 [this](std::optional<bool> written) {
                     if (written.value_or(false) && m_options.showExportSuccess)
                         m_options.showExportSuccess();
                 });
}

// Gives false when no path was chosen and true once the file is written. After the first co_await
// it works on locals alone and touches no member.
QCoro::Task<bool> LogsPageState::exportTask() {
    // Everything the task needs is taken before its first wait: the page may close meanwhile.
    const app::LogBuffer buffer = m_scope.read(app::logsProvider);
    QList<Log> entries = buffer ? buffer->toList() : QList<Log>{};
    const foundation::Clock& clock =
        m_options.clock ? *m_options.clock : foundation::Clock::current();
    const QString name = logExportFileName(clock.now());
    system::SaveFileDialog& dialog =
        m_options.saveDialog ? *m_options.saveDialog : system::SaveFileDialog::system();
    const auto downloads = m_options.downloadsDirectory;
    const foundation::JobExecutor executor = m_options.executor;

    // The job owns the moved list, so the text is joined and encoded on the executor without
    // sharing data with the page.
    auto encoding = foundation::runBlocking<QByteArray>(
        executor, [entries = std::move(entries)] { return logExportBytes(entries); });
    QByteArray bytes = co_await encoding;
    QString folder;
    // With no directory function the dialog gets an empty folder.
    if (downloads) {
        auto asking = downloads();
        folder = co_await asking;
    }
    auto choosing = dialog.chooseSavePath(name, folder);
    const std::optional<QString> path = co_await choosing;
    if (!path)
        co_return false;
    auto writing = foundation::writeFileAtomically(*path, std::move(bytes));
    co_await writing;
    co_return true;
}

} // namespace norvane::screens
