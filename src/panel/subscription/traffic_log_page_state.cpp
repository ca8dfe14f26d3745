/*
 * Feeds the traffic log page by turning the shared traffic state into formatted rows, a choice of
 * page body and an error text. The page state binds all three to trafficLogProvider when
 * constructed, but loading begins only once a notifier is created; the notifier writes to the
 * provider and the bindings pass the change on. TrafficLogScreens puts the same page state over a
 * scope of its own, where a preview writes its data straight into the provider.
 */
#include "panel/subscription/traffic_log_page_state.h"

#include "panel/subscription/subscription_card_texts.h"
#include "shell/dialogs/dialogs.h"

#include <QJSEngine>

namespace norvane::panel {

TrafficLogRow TrafficLogRow::from(int index, const TrafficLogEntry& entry) {
    TrafficLogRow row;
    row.index = index;
    if (entry.recordAt)
        row.dayText = entry.recordAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    // Converted before adding, so two very large counts cannot overflow an integer sum.
    row.totalText = subscriptionByteText(double(entry.u) + double(entry.d), true);
    row.upText = subscriptionByteText(double(entry.u), true);
    row.downText = subscriptionByteText(double(entry.d), true);
    // Always two decimals: a rate of 1.5 reads "1.50x".
    if (entry.serverRate)
        row.rateText = QString::number(*entry.serverRate, 'f', 2) + u'x';
    return row;
}

namespace {

QList<TrafficLogRow> rowsOf(const TrafficLogState& state) {
    QList<TrafficLogRow> rows;
    rows.reserve(state.logs.size());
    for (qsizetype i = 0; i < state.logs.size(); ++i)
        rows << TrafficLogRow::from(int(i), state.logs[i]);
    return rows;
}

TrafficLogPageState::Body bodyOf(const TrafficLogState& state) {
    using Body = TrafficLogPageState::Body;
    // Progress appears only while there is nothing to show; a reload with rows present falls
    // through to List and keeps them visible.
    if (state.isLoading && state.logs.isEmpty())
        return Body::Progress;
    if (!state.logs.isEmpty())
        return Body::List;
    // Reached only without rows, so a failed reload over 5 existing rows still gives List, with
    // the error available separately.
    return state.error ? Body::Failed : Body::Empty;
}

template <typename R> shell::RowRole<TrafficLogRow> role(const char* name, R read) {
    return {name, [read](const TrafficLogRow& row) { return QVariant(read(row)); }};
}

} // namespace

TrafficLogPageState::TrafficLogPageState(foundation::ContainerScope& scope,
                                         shell::SafeRunner& guard, Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_containers(scope), m_actions(std::move(actions)),
      m_logs([](const TrafficLogRow& row) { return row.index; },
             {role("dayText", [](const TrafficLogRow& r) { return r.dayText; }),
              role("totalText", [](const TrafficLogRow& r) { return r.totalText; }),
              role("upText", [](const TrafficLogRow& r) { return r.upText; }),
              role("downText", [](const TrafficLogRow& r) { return r.downText; }),
              role("rateText", [](const TrafficLogRow& r) { return r.rateText; })}) {
    bindTo(m_body, trafficLogProvider, bodyOf);
    bindTo(m_error, trafficLogProvider,
           [](const TrafficLogState& state) { return state.error.value_or(QString()); });
    feed(m_logs, trafficLogProvider, rowsOf);
}

void TrafficLogPageState::opened() {
    // Opening again neither replaces the notifier nor loads anew. Without a repository source, as
    // in the preview, nothing is ever loaded.
    if (m_notifier || !m_actions.repository)
        return;
    m_notifier = TrafficLogNotifier::create(m_containers, m_actions.repository);
}

void TrafficLogPageState::load() {
    if (!m_notifier) {
        opened();
        return; // the first load is queued already
    }
    // The task is not awaited here; its result reaches the page through the provider.
    foundation::runDetached(m_notifier->load(), QStringLiteral("TrafficLogPage.load"));
}

// Members are destroyed in reverse order, so `state` must stay last: it goes before the guard and
// scope it was built on, and the guard before the flag and surface it was given.
struct TrafficLogScreens::Preview {
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    std::unique_ptr<TrafficLogPageState> state;
};

TrafficLogScreens::TrafficLogScreens(QObject* parent) : QObject(parent) {}

// Defined here, where Preview is a complete type, as deleting it through the smart pointer
// requires.
TrafficLogScreens::~TrafficLogScreens() = default;

TrafficLogScreens* TrafficLogScreens::create(QQmlEngine*, QJSEngine*) {
    return new TrafficLogScreens(nullptr);
}

TrafficLogPageState* TrafficLogScreens::preview(const QString& answer, const QString& error) {
    if (!m_preview) {
        m_preview = std::make_unique<Preview>();
        m_preview->state = std::make_unique<TrafficLogPageState>(m_preview->scope, m_preview->guard,
                                                                 TrafficLogPageState::Actions{});
        // The page state has no parent, so the QML engine could otherwise claim the returned
        // object and delete what the unique_ptr also deletes.
        QJSEngine::setObjectOwnership(m_preview->state.get(), QJSEngine::CppOwnership);
    }
    // Starts empty on each call, so rows or an error from an earlier preview do not linger in the
    // reused scope.
    TrafficLogState state;
    try {
        if (!answer.isEmpty())
            for (const TrafficLogModel& model :
                 TrafficApi::readTrafficLog(Json::parse(answer.toStdString())))
                state.logs << TrafficLogEntry::from(model);
        if (!error.isEmpty())
            state.error = error;
    } catch (...) {
        // An answer that cannot be read shows its own description in place of the error text
        // passed in.
        state.error = foundation::describeError(std::current_exception());
    }
    m_preview->scope.set(trafficLogProvider, state);
    return m_preview->state.get();
}

} // namespace norvane::panel
