#pragma once

#include "panel/subscription/traffic_api.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

// The texts of one traffic card: its day ("yyyy-MM-dd", empty without a day), the sum and the
// two directions as byte texts, the rate with two decimals and "x" (empty without a rate).
struct TrafficLogRow {
    int index = 0;
    QString dayText;
    QString totalText;
    QString upText;
    QString downText;
    QString rateText;

    [[nodiscard]] static TrafficLogRow from(int index, const TrafficLogEntry& entry);
    bool operator==(const TrafficLogRow&) const = default;
};

// The "/traffic/log" page's state over trafficLogProvider: which body shows, the cards, and
// the loads. The notifier is made at the first opening and kept for the run.
class TrafficLogPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(TrafficLogPageState)
    Q_PROPERTY(Body body READ body NOTIFY bodyChanged BINDABLE bindableBody)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged BINDABLE bindableError)
    Q_PROPERTY(norvane::shell::RowListModel* logs READ logs CONSTANT)

public:
    // The first that holds: loading with no records, records, no error, an error.
    enum class Body { Progress, List, Empty, Failed };
    Q_ENUM(Body)

    struct Actions {
        // None: the page shows what the container holds and loads nothing (previews).
        TrafficLogNotifier::RepositorySource repository;
    };

    TrafficLogPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                        Actions actions, QObject* parent = nullptr);

    [[nodiscard]] Body body() const { return m_body.value(); }
    [[nodiscard]] QBindable<Body> bindableBody() { return &m_body; }
    [[nodiscard]] QString error() const { return m_error.value(); }
    [[nodiscard]] QBindable<QString> bindableError() { return &m_error; }
    [[nodiscard]] shell::RowListModel* logs() { return &m_logs; }

    // The page was made: the first opening builds the notifier, which loads once.
    Q_INVOKABLE void opened();
    // The title bar's refresh, pull-to-refresh and the error state's retry; the list stays on
    // screen while it runs.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void bodyChanged();
    void errorChanged();

private:
    foundation::ContainerScope& m_containers;
    Actions m_actions;
    std::shared_ptr<TrafficLogNotifier> m_notifier;
    shell::KeyedListModel<TrafficLogRow, int> m_logs;
    Q_OBJECT_BINDABLE_PROPERTY(TrafficLogPageState, Body, m_body, &TrafficLogPageState::bodyChanged)
    Q_OBJECT_BINDABLE_PROPERTY(TrafficLogPageState, QString, m_error,
                               &TrafficLogPageState::errorChanged)
};

// Shots and tests without the app: a traffic page state over a scope of its own, showing the
// records of a panel answer.
class TrafficLogScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(TrafficLogScreens)

public:
    explicit TrafficLogScreens(QObject* parent = nullptr);
    ~TrafficLogScreens() override;
    static TrafficLogScreens* create(QQmlEngine* engine, QJSEngine* js);

    // The state showing the answer's records (a panel answer as JSON text) and the error text
    // (empty: none).
    Q_INVOKABLE norvane::panel::TrafficLogPageState* preview(const QString& answer,
                                                             const QString& error);

private:
    struct Preview;
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::panel
