#pragma once

#include "core/payload/connection_records.h"
#include "foundation/async/clock.h"
#include "foundation/async/keyed_throttler.h"
#include "foundation/files/background_job.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <boost/describe/class.hpp>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::system {
class SaveFileDialog;
}

namespace norvane::screens {

// The logs page's view: the lines it works on (a snapshot of the buffer), the level keywords,
// the search text and whether the list follows new lines.
struct LogsState {
    QList<core::Log> logs;
    QStringList keywords;
    QString query;
    bool autoScrollToEnd = true;

    bool operator==(const LogsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(LogsState, (), (logs, keywords, query, autoScrollToEnd))

// Whether a line passes the page's filters: every keyword names its level, and the lower-cased
// query is in its lower-cased payload or its level's name.
[[nodiscard]] bool passesLogFilters(const core::Log& log, const QStringList& keywords,
                                    const QString& query);
[[nodiscard]] QList<core::Log> filteredLogs(const QList<core::Log>& logs,
                                            const QStringList& keywords, const QString& query);

// A level's payload colour; transparent for the title's own colour (info).
[[nodiscard]] QColor logLevelColor(foundation::LogLevel level);

// "ORVIX_" + the local date + ".log": exports of one day suggest one name.
[[nodiscard]] QString logExportFileName(const QDateTime& now);
// The export's bytes: each line's text form, joined by "\n" without one after the last, UTF-8.
[[nodiscard]] QByteArray logExportBytes(const QList<core::Log>& logs);

// The logs page: the app's log buffer as a live list, newest line on top, with a search text,
// level keywords, automatic follow and the export of the whole buffer. The page's copy of the
// buffer is refreshed at most once per 300 ms, after the frame.
class LogsPageState final : public norvane::shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for each opening of the logs page by LogsPages")
    Q_DISABLE_COPY_MOVE(LogsPageState)
    Q_PROPERTY(norvane::shell::RowListModel* lines READ lines CONSTANT)
    Q_PROPERTY(QStringList keywords READ keywords NOTIFY keywordsChanged BINDABLE bindableKeywords)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged BINDABLE bindableQuery)
    Q_PROPERTY(bool autoScrollToEnd READ autoScrollToEnd NOTIFY autoScrollToEndChanged BINDABLE
                   bindableAutoScrollToEnd)
    // Changes with every change of the shown lines (the follow wrapper's items).
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged BINDABLE bindableRevision)

public:
    static constexpr foundation::Micros refreshWindow = std::chrono::milliseconds(300);

    // What the page needs of the app; the root fills it, tests give fakes.
    struct Options {
        // Null: the app's throttler (on the app's clock).
        foundation::KeyedThrottler* throttler = nullptr;
        // Null: the app's clock (the export's date).
        foundation::Clock* clock = nullptr;
        // Null: the platform's dialog.
        system::SaveFileDialog* saveDialog = nullptr;
        std::function<QCoro::Task<QString>()> downloadsDirectory;
        // The tip dialog after a successful export.
        std::function<void()> showExportSuccess;
        // Where the export's text is joined and encoded.
        foundation::JobExecutor executor = foundation::threadPoolExecutor();
    };

    LogsPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Options options,
                  QObject* parent = nullptr);

    [[nodiscard]] shell::RowListModel* lines() { return &m_lines; }
    [[nodiscard]] QStringList keywords() const { return m_keywords.value(); }
    [[nodiscard]] QBindable<QStringList> bindableKeywords() { return &m_keywords; }
    [[nodiscard]] QString query() const { return m_query.value(); }
    [[nodiscard]] QBindable<QString> bindableQuery() { return &m_query; }
    [[nodiscard]] bool autoScrollToEnd() const { return m_autoScrollToEnd.value(); }
    [[nodiscard]] QBindable<bool> bindableAutoScrollToEnd() { return &m_autoScrollToEnd; }
    [[nodiscard]] int revision() const { return m_revision.value(); }
    [[nodiscard]] QBindable<int> bindableRevision() { return &m_revision; }
    [[nodiscard]] LogsState state() const;
    [[nodiscard]] int refreshes() const { return m_refreshes; }

    // The scaffold's keyword list and search field.
    Q_INVOKABLE void setKeywords(const QStringList& keywords);
    Q_INVOKABLE void setQuery(const QString& query);
    // The list reports that the user took over the scrolling.
    Q_INVOKABLE void stopFollowing();
    // The floating button.
    Q_INVOKABLE void toggleAutoScroll();
    // The title bar's save button: the whole buffer to a file the user picks.
    Q_INVOKABLE void exportLogs();

Q_SIGNALS:
    void keywordsChanged();
    void queryChanged();
    void autoScrollToEndChanged();
    void revisionChanged();

private:
    void onBuffer(const QList<core::Log>& entries);
    void refresh();
    void apply(QList<core::Log> next);
    void rebuild();
    QCoro::Task<bool> exportTask();

    foundation::ContainerScope& m_scope;
    Options m_options;
    QList<core::Log> m_logs;    // LogsState.logs
    QList<core::Log> m_pending; // the newest snapshot of the buffer
    shell::AppendListModel<core::Log> m_lines;
    int m_refreshes = 0;
    foundation::Subscription m_buffer;
    Q_OBJECT_BINDABLE_PROPERTY(LogsPageState, QStringList, m_keywords,
                               &LogsPageState::keywordsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LogsPageState, QString, m_query, &LogsPageState::queryChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LogsPageState, bool, m_autoScrollToEnd, true,
                                         &LogsPageState::autoScrollToEndChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LogsPageState, int, m_revision, &LogsPageState::revisionChanged)
};

} // namespace norvane::screens
