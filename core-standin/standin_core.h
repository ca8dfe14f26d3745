#pragma once

#include "core/core_protocol.h"
#include "core/utf8_line_splitter.h"
#include "scenario.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

namespace norvane::standin {

using core::Json;

// Answers the client's requests with the shapes the client expects, from the configuration it
// was given; moves no traffic.
class StandinCore {
public:
    StandinCore(QString socketPath, Scenario scenario);
    void run();

private:
    void connectToClient();
    void onLine(const QString& line);
    void handle(const core::Action& action);
    // The answer's data, or none when the answer is sent later by the handler itself.
    std::optional<Json> answerFor(const core::Action& action);
    void sendAnswer(const core::Action& action, const Json& data, bool error = false);
    void sendEvent(core::CoreEventType type, const Json& data);
    void writeLine(const QByteArray& line);
    void writeMalformed();

    Json proxiesAnswer() const;
    Json providerJson(const QString& name) const;
    QString validateYaml(const QString& text) const;
    QString applySetup(const QString& text);
    QString changeProxy(const QString& text);
    void testDelay(const core::Action& action);
    void startLog();
    // Starts the scenario's streams of this event type.
    void startStreams(core::CoreEventType type);
    void stopStreams(core::CoreEventType type);
    Json streamEvent(core::CoreEventType type, int n) const;
    // The rule's failure text when the method's rule matches the text; empty otherwise.
    QString ruleFailure(const QString& method, const QString& text) const;
    Json logEntry(const QString& level, const QString& payload) const;
    const QString& nowText() const;

    QString m_socketPath;
    Scenario m_scenario;
    QObject m_context;
    QLocalSocket m_socket;
    core::Utf8LineSplitter m_splitter;
    QTimer m_logTimer;
    QString m_homeDir;
    bool m_initialised = false;
    Json m_rawConfig = Json::object();
    Json m_updateParams;
    QHash<QString, QString> m_selected; // group name -> chosen member
    qint64 m_up = 0;
    qint64 m_down = 0;
    int m_trafficTick = 0;
    int m_logCount = 0;
    // The log lines' time text, remade when the second changes: streams write lines by the
    // hundred thousand.
    mutable qint64 m_nowSecond = -1;
    mutable QString m_nowText;

    struct StreamRun {
        Scenario::Stream wanted;
        int sent = 0;
        QElapsedTimer started;
        std::unique_ptr<QTimer> timer;
        QMetaObject::Connection drained; // as fast as the socket takes them: on bytesWritten
    };
    void pump(StreamRun& run);
    void finish(StreamRun& run);
    std::vector<std::unique_ptr<StreamRun>> m_streams;
};

} // namespace norvane::standin
