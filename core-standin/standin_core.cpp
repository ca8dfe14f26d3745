/*
 * Plays the core's side of the protocol over a local socket, with the faults and event streams a
 * Scenario asks for. Bytes from the client pass through m_splitter to onLine, which parses a
 * request; handle applies the faults, answerFor computes the data and sendAnswer writes the line.
 * setupConfig fills m_rawConfig and m_selected, which the proxy, provider and delay requests then
 * read. Nothing connects until run is called, and all later work happens in event loop callbacks,
 * so the state needs no locks.
 */
#include "standin_core.h"

#include "core/payload/connection_records.h"
#include "core/payload/proxy_records.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <cstdio>
#include <unistd.h>
#include <yaml.h>

namespace norvane::standin {

using core::ActionMethod;
using core::CoreEventType;

namespace {
// A value that is not a string reads as empty text, so callers need no type check of their own.
QString text(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Structured request data travels as JSON text inside a JSON string. Parsing runs without
// exceptions: bad text, or data that is no string, gives a discarded value, which fails the
// callers' is_object check.
Json parseJsonText(const Json& data) {
    return Json::parse(data.is_string() ? data.get<std::string>() : std::string(), nullptr, false);
}

// The member name a group type travels by in the proxies answer.
QString groupTypeName(const QString& word) {
    static const QHash<QString, QString> names{
        {QStringLiteral("select"), QStringLiteral("Selector")},
        {QStringLiteral("url-test"), QStringLiteral("URLTest")},
        {QStringLiteral("fallback"), QStringLiteral("Fallback")},
        {QStringLiteral("load-balance"), QStringLiteral("LoadBalance")},
        {QStringLiteral("relay"), QStringLiteral("Relay")}};
    // A type outside the table passes through unchanged.
    return names.value(word, word);
}

std::string str(const QString& value) {
    return value.toStdString();
}
} // namespace

StandinCore::StandinCore(QString socketPath, Scenario scenario)
    : m_socketPath(std::move(socketPath)), m_scenario(std::move(scenario)) {
    QObject::connect(&m_socket, &QLocalSocket::readyRead, &m_context, [this] {
        // A read can end in the middle of a line, so the bytes go through m_splitter instead of
        // being parsed as they come.
        m_splitter.feed(
            m_socket.readAll(), [this](const QString& line) { onLine(line); },
            [](std::exception_ptr) {
                std::fprintf(stderr, "stand-in: malformed UTF-8 from client\n");
            });
    });
    // The client went away (or refused us): nothing is left to do.
    QObject::connect(&m_socket, &QLocalSocket::disconnected, &m_context,
                     [] { QCoreApplication::exit(0); });
    // Request and delay streams need only a connection, while log streams wait for the client's
    // startLog.
    QObject::connect(&m_socket, &QLocalSocket::connected, &m_context, [this] {
        startStreams(CoreEventType::request);
        startStreams(CoreEventType::delay);
    });
    QObject::connect(&m_socket, &QLocalSocket::errorOccurred, &m_context,
                     [](QLocalSocket::LocalSocketError) { QCoreApplication::exit(1); });
    // The count is not reset by startLog, so the numbering goes on after a stop and a new start.
    QObject::connect(&m_logTimer, &QTimer::timeout, &m_context, [this] {
        sendEvent(CoreEventType::log,
                  logEntry(QStringLiteral("info"), QStringLiteral("stand-in core log line ") +
                                                       QString::number(++m_logCount)));
    });
}

void StandinCore::run() {
    std::fprintf(stdout, "stand-in core starting\n");
    // Flushed at once, so that a parent reading through a pipe sees the line while the process
    // runs.
    std::fflush(stdout);
    if (m_scenario.noConnect) {
        // The process stays up without connecting, so a client can run into its own time-out, and
        // ends by itself after two minutes.
        QTimer::singleShot(120'000, &m_context, [] { QCoreApplication::exit(0); });
        return;
    }
    // Even a delay of 0 goes through the event loop. QCoreApplication::exit has no effect before
    // exec has started, so the socket's handlers could not end the process if the connection were
    // tried here.
    QTimer::singleShot(m_scenario.connectDelayMs, &m_context, [this] { connectToClient(); });
}

void StandinCore::connectToClient() {
    m_socket.connectToServer(m_socketPath);
}

void StandinCore::writeLine(const QByteArray& line) {
    m_socket.write(line + m_scenario.eol);
    m_socket.flush();
}

// Each line breaks a different expectation: no JSON at all, JSON that is no object, a missing
// method, an unknown method, an event with null data and a numeric id, and an unknown event type.
// The last is put together from bytes, since 0xff and 0xfe can't occur in UTF-8.
void StandinCore::writeMalformed() {
    writeLine("this is not json");
    writeLine("[1, 2, 3]");
    writeLine(R"({"data": {"type": "log", "data": {}}})");
    writeLine(R"({"method": "noSuchMethod", "data": null, "id": null})");
    writeLine(R"({"method": "message", "data": null, "id": 5})");
    writeLine(R"({"method": "message", "data": {"type": "bogus", "data": 1}})");
    writeLine(QByteArray(R"({"method": "message", "data": ")") + char(0xff) + char(0xfe) + "\"}");
}

// Echoes the request's method and id, by which the client can match the answer to its request. The
// broken lines go out first, so the client has to get past them to reach the real answer.
void StandinCore::sendAnswer(const core::Action& action, const Json& data, bool error) {
    Json answer{
        {"method", core::enumWireName(action.method)}, {"data", data}, {"id", str(action.id)}};
    if (!m_scenario.noCode)
        answer["code"] = error ? -1 : 0;
    if (m_scenario.malformed)
        writeMalformed();
    writeLine(QByteArray::fromStdString(answer.dump()));
}

// Events share the socket with answers but carry the method "message" and no id.
void StandinCore::sendEvent(CoreEventType type, const Json& data) {
    Json line{{"method", "message"},
              {"data", Json{{"type", core::enumWireName(type)}, {"data", data}}}};
    writeLine(QByteArray::fromStdString(line.dump()));
}

// Formats the time only when the second has changed, because a flood asks for it once per log
// line. The cached text is updated from a const method, and the returned reference shows the new
// text after a later call.
const QString& StandinCore::nowText() const {
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != m_nowSecond) {
        m_nowSecond = second;
        m_nowText = QDateTime::currentDateTime().toString(Qt::ISODate);
    }
    return m_nowText;
}

Json StandinCore::logEntry(const QString& level, const QString& payload) const {
    return Json{{"LogLevel", str(level)}, {"Payload", str(payload)}, {"dateTime", str(nowText())}};
}

void StandinCore::onLine(const QString& line) {
    // Recorded before parsing, so requests that turn out to be bad are in the file too. Opening
    // and closing the file for each line keeps it complete even when handle ends the process with
    // _exit.
    if (!m_scenario.recordPath.isEmpty()) {
        QFile record(m_scenario.recordPath);
        if (record.open(QIODevice::Append))
            record.write(line.toUtf8() + '\n');
    }
    core::Action action;
    // A line that is no valid request is reported on stderr and gets no answer, since there may be
    // no id to answer to.
    try {
        action = core::Action::fromJson(Json::parse(line.toStdString()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stand-in: bad request: %s\n", e.what());
        return;
    }
    handle(action);
}

// The order of the checks matters: a method that is silenced or set to fail returns before
// answerFor, so it changes no state. With error=setupConfig, for example, the earlier
// configuration stays in force.
void StandinCore::handle(const core::Action& action) {
    const QString method = QString::fromStdString(core::enumWireName(action.method));
    if (method == m_scenario.exitOn)
        ::_exit(3);
    if (m_scenario.isSilent(method))
        return;
    if (m_scenario.error.contains(method)) {
        sendAnswer(action, Json(str(QStringLiteral("stand-in error for ") + method)), true);
        return;
    }
    // An empty optional means the method sends its own answer later, as asyncTestDelay does.
    std::optional<Json> data = answerFor(action);
    if (!data)
        return;
    // Only the answer waits; the request has already taken effect in answerFor. The -1 stands for
    // no entry, so a delay of 0 ms still counts as one. The action is copied because the caller's
    // object is gone when the timer fires.
    if (const int late = m_scenario.lateMs.value(method, -1); late >= 0) {
        QTimer::singleShot(late, &m_context,
                           [this, action, answer = *data] { sendAnswer(action, answer); });
        return;
    }
    sendAnswer(action, *data);
}

// Computes the answer's data and applies the request's effect. Methods that can fail mostly answer
// with a text that is empty on success and holds the reason otherwise. Traffic and provider data
// go out as JSON text inside a string, while getProxies normally returns an object.
std::optional<Json> StandinCore::answerFor(const core::Action& action) {
    switch (action.method) {
    case ActionMethod::initTolvek: {
        const Json params = parseJsonText(action.data);
        if (!params.is_object())
            return Json(false);
        // deleteFile refuses every path until a home directory has been given here.
        m_homeDir = QString::fromStdString(params.value("home-dir", std::string()));
        m_initialised = true;
        return Json(true);
    }
    case ActionMethod::getIsInit:
        return Json(m_initialised);
    case ActionMethod::forceGc:
    case ActionMethod::closeConnections:
    case ActionMethod::startListener:
    case ActionMethod::stopListener:
        return Json(true);
    case ActionMethod::validateConfig: {
        // The scenario's rule comes before the YAML check, so a rejected text gets the rule's
        // message even if it is also invalid YAML.
        const QString failure = ruleFailure(QStringLiteral("validateConfig"), text(action.data));
        return Json(str(failure.isEmpty() ? validateYaml(text(action.data)) : failure));
    }
    case ActionMethod::setupConfig:
        return Json(str(applySetup(text(action.data))));
    case ActionMethod::updateConfig: {
        const Json params = parseJsonText(action.data);
        if (!params.is_object())
            return Json("updateConfig: the data is not a JSON object");
        // The new parameters replace the earlier ones as a whole; nothing is merged.
        m_updateParams = params;
        return Json("");
    }
    case ActionMethod::getProxies: {
        if (m_scenario.proxiesPath.isEmpty())
            return proxiesAnswer();
        // Read anew for each request, so the file can change between two calls. A file that can't
        // be opened gives an empty text as the answer.
        QFile file(m_scenario.proxiesPath);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const Json chosen = Json::parse(bytes.toStdString(), nullptr, false);
        return chosen.is_discarded() ? Json(bytes.toStdString()) : chosen;
    }
    case ActionMethod::changeProxy:
        return Json(str(changeProxy(text(action.data))));
    case ActionMethod::getTraffic: {
        ++m_trafficTick;
        // The rates cycle with the tick and advance only when the client asks. At tick 1 they are
        // 2048 up and 8192 down; at tick 5 the upload is back at 1024 while the download is 24576.
        // The totals add up exactly what was reported.
        const qint64 up = 1024 * (m_trafficTick % 5 + 1);
        const qint64 down = 4096 * (m_trafficTick % 7 + 1);
        m_up += up;
        m_down += down;
        return Json(Json{{"up", up}, {"down", down}}.dump());
    }
    case ActionMethod::getTotalTraffic:
        return Json(Json{{"up", m_up}, {"down", m_down}}.dump());
    case ActionMethod::resetTraffic:
        m_up = m_down = 0;
        return Json(true);
    case ActionMethod::asyncTestDelay:
        testDelay(action);
        return std::nullopt;
    case ActionMethod::getExternalProviders: {
        Json list = Json::array();
        if (const auto it = m_rawConfig.find("proxy-providers");
            it != m_rawConfig.end() && it->is_object())
            for (const auto& [name, _] : it->items())
                list.push_back(providerJson(QString::fromStdString(name)));
        return Json(list.dump());
    }
    case ActionMethod::getExternalProvider: {
        const Json provider = providerJson(text(action.data));
        return Json(provider.is_null() ? std::string() : provider.dump());
    }
    case ActionMethod::updateExternalProvider: {
        const QString name = text(action.data);
        if (providerJson(name).is_null())
            return Json(str(QStringLiteral("provider not found: ") + name));
        // The event is queued so that it follows the answer, which handle writes after this
        // returns. If a "late" entry holds the answer back, the event arrives first.
        QTimer::singleShot(0, &m_context,
                           [this, name] { sendEvent(CoreEventType::loaded, Json(str(name))); });
        return Json("");
    }
    case ActionMethod::sideLoadExternalProvider: {
        const Json params = parseJsonText(action.data);
        const QString name =
            params.is_object() ? QString::fromStdString(params.value("providerName", std::string()))
                               : QString();
        // Data that is no object leaves the name empty, for which providerJson returns null, so
        // params.value below is reached only with an object.
        if (providerJson(name).is_null())
            return Json(str(QStringLiteral("provider not found: ") + name));
        return Json(str(ruleFailure(QStringLiteral("sideLoadExternalProvider"),
                                    QString::fromStdString(params.value("data", std::string())))));
    }
    case ActionMethod::startLog:
        startLog();
        return Json(true);
    case ActionMethod::stopLog:
        m_logTimer.stop();
        stopStreams(CoreEventType::log);
        return Json(true);
    case ActionMethod::deleteFile: {
        // Both paths are made absolute before they are compared, and the added slash makes the
        // match end at a directory name: with home /tmp/a, the path /tmp/ab/x is refused.
        const QString path = QFileInfo(text(action.data)).absoluteFilePath();
        const QString home = QDir(m_homeDir).absolutePath();
        if (m_homeDir.isEmpty() || !path.startsWith(home + u'/'))
            return Json("deleteFile: the path is outside the home directory");
        // Directories go with their contents. A path that does not exist counts as deleted and
        // gives the empty text.
        if (QFileInfo(path).isDir() ? !QDir(path).removeRecursively()
                                    : QFileInfo::exists(path) && !QFile::remove(path))
            return Json(str(QStringLiteral("deleteFile: cannot delete ") + path));
        return Json("");
    }
    default:
        return Json(str(QStringLiteral("unsupported method")));
    }
}

// Runs the YAML parser through the whole text and returns the first problem, or an empty string.
// Beyond syntax it requires only that the root is a mapping; keys and values are not looked at.
QString StandinCore::validateYaml(const QString& input) const {
    const QByteArray bytes = input.toUtf8();
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // The parser reads from this buffer without copying it, so bytes has to live until
    // yaml_parser_delete.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 static_cast<size_t>(bytes.size()));
    QString error;
    bool sawRoot = false;
    for (;;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) {
            // The parser counts lines from 0, hence the added 1. A failed parse leaves no event to
            // delete.
            error = QStringLiteral("yaml: line %1: %2")
                        .arg(parser.problem_mark.line + 1)
                        .arg(QString::fromUtf8(parser.problem ? parser.problem : "invalid YAML"));
            break;
        }
        // Kept aside because deleting the event clears it, and the type is needed once more to
        // detect the end.
        const auto type = event.type;
        // Checked only until the first mapping opens. The stream and document start events pass,
        // while "- a" opens with a sequence and is refused; text with nothing but comments reaches
        // the end and is reported as empty.
        if (!sawRoot && (type == YAML_SCALAR_EVENT || type == YAML_SEQUENCE_START_EVENT ||
                         type == YAML_ALIAS_EVENT)) {
            error = QStringLiteral("the configuration is not a mapping");
            yaml_event_delete(&event);
            break;
        }
        if (type == YAML_MAPPING_START_EVENT)
            sawRoot = true;
        yaml_event_delete(&event);
        if (type == YAML_STREAM_END_EVENT)
            break;
    }
    yaml_parser_delete(&parser);
    if (error.isEmpty() && !sawRoot)
        error = QStringLiteral("the configuration is empty");
    return error;
}

// Works out the choice for each group in a local map and stores it together with the configuration
// at the end, so an early return changes nothing. Returns an empty text on success.
QString StandinCore::applySetup(const QString& input) {
    const Json params = Json::parse(input.toStdString(), nullptr, false);
    if (!params.is_object())
        return QStringLiteral("setupConfig: the data is not a JSON object");
    const auto raw = params.find("raw-config");
    if (raw == params.end() || !raw->is_object())
        return QStringLiteral("setupConfig: \"raw-config\" is missing");
    QHash<QString, QString> chosen;
    const auto selected = params.find("selected-map");
    if (const auto groups = raw->find("proxy-groups"); groups != raw->end() && groups->is_array()) {
        for (const auto& group : *groups) {
            const QString name = QString::fromStdString(group.value("name", std::string()));
            const Json members = group.value("proxies", Json::array());
            // Without a usable saved choice a group starts on its first member, or on an empty
            // choice if it has none.
            QString choice = members.empty() ? QString() : text(members.front());
            if (selected != params.end() && selected->is_object() &&
                selected->contains(str(name))) {
                // A saved choice counts only if the group still lists it. With members A and B, a
                // saved B is taken; a saved C falls back to A, or fails the whole setup under
                // strict-selection.
                const QString wanted = text((*selected)[str(name)]);
                bool member = false;
                for (const auto& m : members)
                    if (text(m) == wanted)
                        member = true;
                if (member)
                    choice = wanted;
                else if (m_scenario.strictSelection)
                    return QStringLiteral("proxy not found: ") + wanted;
            }
            chosen.insert(name, choice);
        }
    }
    m_rawConfig = *raw; // a rejected configuration leaves the running one
    m_selected = std::move(chosen);
    return {};
}

// Builds the answer as a map from name to entry, out of the configuration and the current choices.
// Before any setupConfig it holds just DIRECT, REJECT and GLOBAL.
Json StandinCore::proxiesAnswer() const {
    Json map = Json::object();
    Json global = Json::array();
    map["DIRECT"] = Json{{"name", "DIRECT"}, {"type", "Direct"}, {"now", nullptr}};
    map["REJECT"] = Json{{"name", "REJECT"}, {"type", "Reject"}, {"now", nullptr}};
    if (const auto groups = m_rawConfig.find("proxy-groups");
        groups != m_rawConfig.end() && groups->is_array()) {
        for (const auto& group : *groups) {
            const std::string name = group.value("name", std::string());
            Json entry{{"name", name},
                       {"type", str(groupTypeName(
                                    QString::fromStdString(group.value("type", std::string()))))},
                       {"all", group.value("proxies", Json::array())},
                       {"now", str(m_selected.value(QString::fromStdString(name)))},
                       {"hidden", group.value("hidden", false)},
                       {"testUrl", group.value("url", std::string())},
                       {"icon", group.value("icon", std::string())}};
            map[name] = entry;
            global.push_back(name);
        }
    }
    if (const auto proxies = m_rawConfig.find("proxies");
        proxies != m_rawConfig.end() && proxies->is_array()) {
        for (const auto& proxy : *proxies) {
            const std::string name = proxy.value("name", std::string());
            map[name] = Json{
                {"name", name}, {"type", proxy.value("type", std::string())}, {"now", nullptr}};
            global.push_back(name);
        }
    }
    // Added last, so GLOBAL's current choice, the first name in the list, is the first group, else
    // the first proxy, and DIRECT only when the configuration has neither.
    global.push_back("DIRECT");
    global.push_back("REJECT");
    map["GLOBAL"] =
        Json{{"name", "GLOBAL"}, {"type", "Selector"},
             {"all", global},    {"now", global.empty() ? "" : global.front().get<std::string>()},
             {"hidden", false},  {"testUrl", ""},
             {"icon", ""}};
    return map;
}

QString StandinCore::changeProxy(const QString& input) {
    const auto params = core::ChangeProxyParams::fromJson(
        Json::parse(input.toStdString(), nullptr, false).is_object()
            ? Json::parse(input.toStdString())
            : Json::object());
    if (!m_selected.contains(params.groupName))
        return QStringLiteral("group not found: ") + params.groupName;
    // m_selected has entries only for groups of the stored configuration, as applySetup sets both
    // together, so after the check above this list exists.
    const auto groups = m_rawConfig["proxy-groups"];
    for (const auto& group : groups) {
        if (QString::fromStdString(group.value("name", std::string())) != params.groupName)
            continue;
        // The choice changes only when the group lists the proxy; otherwise the old one stays and
        // the error text is returned.
        for (const auto& member : group.value("proxies", Json::array()))
            if (text(member) == params.proxyName) {
                m_selected[params.groupName] = params.proxyName;
                return {};
            }
    }
    return QStringLiteral("proxy not found in group: ") + params.proxyName;
}

// Returns null for an empty name, a missing section or an unknown provider, which the provider
// requests also use as their test for existence.
Json StandinCore::providerJson(const QString& name) const {
    const auto providers = m_rawConfig.find("proxy-providers");
    if (name.isEmpty() || providers == m_rawConfig.end() || !providers->is_object() ||
        !providers->contains(str(name)))
        return nullptr;
    const Json& config = (*providers)[str(name)];
    // Anything but "file", including a missing type, is reported as HTTP.
    const std::string vehicle =
        config.value("type", std::string("http")) == "file" ? "File" : "HTTP";
    return Json{{"name", str(name)},
                {"type", "Proxy"},
                {"path", config.contains("path") ? config["path"] : Json()},
                {"count", 0},
                {"subscription-info", nullptr},
                {"isUpdating", false},
                {"vehicle-type", vehicle},
                {"update-at", str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}};
}

// Answers by itself, now or later. A value set in the scenario comes first; otherwise the delay is
// the time a TCP connection to the node's server takes, with -1 for failure.
void StandinCore::testDelay(const core::Action& action) {
    const Json params = parseJsonText(action.data);
    const QString name = params.is_object()
                             ? QString::fromStdString(params.value("proxy-name", std::string()))
                             : QString();
    const std::string url =
        params.is_object() ? params.value("test-url", std::string()) : std::string();
    const int timeoutMs = params.is_object() ? params.value("timeout", 5000) : 5000;
    // handle returns before its own "late" step when there is no data, so the delay is applied
    // here. Everything is captured by value, because the reply may run long after this call has
    // returned.
    const auto reply = [this, action, name, url](int value) {
        const QString method = QStringLiteral("asyncTestDelay");
        const Json delay{{"name", str(name)}, {"url", url}, {"value", value}};
        if (const int late = m_scenario.lateMs.value(method, -1); late >= 0)
            QTimer::singleShot(late, &m_context,
                               [this, action, delay] { sendAnswer(action, Json(delay.dump())); });
        else
            sendAnswer(action, Json(delay.dump()));
    };
    // An entry for the exact name wins over "*", so one node can differ from the rest.
    const auto chosen = m_scenario.testDelays.find(
        m_scenario.testDelays.contains(name) ? name : QStringLiteral("*"));
    if (chosen != m_scenario.testDelays.end()) {
        if (chosen->has_value())
            reply(**chosen);
        return; // "never": the client's own time-out has to end the wait
    }
    // A group is measured through its current choice.
    QString node = name;
    // Groups can contain groups, so the choice is followed from one to the next. The limit of 8
    // steps ends the walk when two groups choose each other.
    for (int depth = 0; depth < 8 && m_selected.contains(node); ++depth)
        node = m_selected.value(node);
    QString server;
    int port = 0;
    if (const auto proxies = m_rawConfig.find("proxies");
        proxies != m_rawConfig.end() && proxies->is_array())
        for (const auto& proxy : *proxies)
            if (QString::fromStdString(proxy.value("name", std::string())) == node) {
                server = QString::fromStdString(proxy.value("server", std::string()));
                port = proxy.value("port", 0);
            }
    // A name without an entry under "proxies", or an entry without a server and a positive port,
    // fails at once and opens no socket.
    if (server.isEmpty() || port <= 0) {
        reply(-1);
        return;
    }
    auto* socket = new QTcpSocket(&m_context);
    // The timer is a child of the socket, so deleting the socket removes both.
    auto* timer = new QTimer(socket);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    // Connection, error and time-out each hold a copy of finish, and the shared flag lets only the
    // first of them reply. It is set before abort, which can itself raise socket signals.
    auto done = std::make_shared<bool>(false);
    const auto finish = [socket, reply, done](int value) {
        if (*done)
            return;
        *done = true;
        reply(value);
        socket->abort();
        // Deletion is deferred because finish can run inside one of the socket's own signals.
        socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [finish, elapsed] {
        // A local connection can take less than a millisecond; raising it to 1 keeps a success
        // from being reported as 0.
        finish(static_cast<int>(std::max<qint64>(1, elapsed->elapsed())));
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [finish](QAbstractSocket::SocketError) { finish(-1); });
    QObject::connect(timer, &QTimer::timeout, socket, [finish] { finish(-1); });
    timer->setSingleShot(true);
    // Started before connectToHost, so the limit covers the host name lookup as well.
    timer->start(timeoutMs);
    socket->connectToHost(server, static_cast<quint16>(port));
}

// Up to three sources start here: the flood, the log streams and one line a second. Another
// startLog sends the flood again and restarts the streams from 1.
void StandinCore::startLog() {
    if (m_scenario.flood > 0) {
        // Collected into one write, so the client gets the events as densely as possible. Unlike
        // pump, this puts the whole burst into the socket's buffer whatever its size.
        QByteArray burst;
        for (int i = 1; i <= m_scenario.flood; ++i) {
            Json line{
                {"method", "message"},
                {"data", Json{{"type", "log"},
                              {"data", logEntry(QStringLiteral("info"),
                                                QStringLiteral("flood ") + QString::number(i))}}}};
            burst += QByteArray::fromStdString(line.dump()) + m_scenario.eol;
        }
        m_socket.write(burst);
        m_socket.flush();
    }
    startStreams(CoreEventType::log);
    m_logTimer.start(1000);
}

// The expression may match anywhere in the text: the rule "bad" rejects "a bad line". An empty
// result means that no rule exists or that it did not match.
QString StandinCore::ruleFailure(const QString& method, const QString& input) const {
    const auto rule = m_scenario.rejectRules.find(method);
    if (rule == m_scenario.rejectRules.end() || !rule->match(input).hasMatch())
        return {};
    return QStringLiteral("stand-in rule rejected the text: ") + rule->pattern();
}

// The values follow from n, so a receiver can tell which event it holds: for n = 3 a request has
// id stream-3, upload 3, download 6 and host-3.test.
Json StandinCore::streamEvent(CoreEventType type, int n) const {
    const QString number = QString::number(n);
    switch (type) {
    case CoreEventType::request: {
        core::TrackerInfo info;
        info.id = QStringLiteral("stream-") + number;
        info.upload = n;
        info.download = 2LL * n;
        info.start = QDateTime::currentDateTimeUtc();
        info.metadata.network = QStringLiteral("tcp");
        info.metadata.host = QStringLiteral("host-%1.test").arg(n);
        info.metadata.destinationPort = QStringLiteral("443");
        info.chains = {QStringLiteral("DIRECT")};
        info.rule = QStringLiteral("Match");
        return foundation::toJson(info);
    }
    case CoreEventType::delay:
        return foundation::toJson(core::Delay{QStringLiteral("stream ") + number, {}, n});
    default:
        return logEntry(QStringLiteral("info"), QStringLiteral("stream ") + number);
    }
}

void StandinCore::startStreams(CoreEventType type) {
    // Ends earlier runs of this type first, so a repeated start does not send two streams side by
    // side.
    stopStreams(type);
    for (const auto& wanted : m_scenario.streams) {
        if (wanted.type != type || wanted.count <= 0)
            continue;
        auto run = std::make_unique<StreamRun>();
        run->wanted = wanted;
        run->started.start();
        // The callbacks keep this plain pointer. It stays valid when the unique_ptr moves into
        // m_streams and when that vector grows, since the run itself does not move.
        StreamRun* raw = run.get();
        if (wanted.perSecond > 0) {
            run->timer = std::make_unique<QTimer>();
            // Sets only how often pump looks, not how much it sends: 50 a second gives 20 ms, 5 a
            // second is cut from 200 to 100 ms, and 5000 a second is raised from 0 to 1 ms.
            run->timer->setInterval(std::clamp(1000 / wanted.perSecond, 1, 100));
            QObject::connect(run->timer.get(), &QTimer::timeout, &m_context,
                             [this, raw] { pump(*raw); });
            run->timer->start();
        } else {
            // Without a rate, each write the socket completes is the cue to top up its buffer.
            run->drained = QObject::connect(&m_socket, &QLocalSocket::bytesWritten, &m_context,
                                            [this, raw] { pump(*raw); });
        }
        m_streams.push_back(std::move(run));
        // The first call can't be left to the signal, because bytesWritten comes only after
        // something has been written.
        pump(*raw);
    }
}

// Each run is finished before it is erased: its callbacks hold a plain pointer to it, and the
// bytesWritten connection belongs to the socket and would outlive it.
void StandinCore::stopStreams(CoreEventType type) {
    for (auto& run : m_streams)
        if (run->wanted.type == type)
            finish(*run);
    std::erase_if(m_streams, [type](const auto& run) { return run->wanted.type == type; });
}

// Setting sent to the full count means that a further pump would write nothing. The run stays in
// m_streams until stopStreams erases it, so pump may call this on the run it is working on.
void StandinCore::finish(StreamRun& run) {
    if (run.timer)
        run.timer->stop();
    QObject::disconnect(run.drained);
    run.sent = run.wanted.count;
}

// Writes what is due: for a rate, what the elapsed time allows; otherwise as much as keeps the
// socket's buffer short, and the rest when it has drained.
void StandinCore::pump(StreamRun& run) {
    constexpr qint64 kBacklog = 256 * 1024;
    // The added 1 lets the first event go out at once: at 50 a second, 200 ms allow 200 * 50 /
    // 1000 + 1 = 11 events. Because the figure comes from the total time elapsed, events held up
    // by a full buffer are made up for later.
    const int due =
        run.wanted.perSecond > 0
            ? int(std::min<qint64>(run.wanted.count,
                                   run.started.elapsed() * run.wanted.perSecond / 1000 + 1))
            : run.wanted.count;
    QByteArray batch;
    // A log line differs from the next only in its number: the text around it is made once.
    QByteArray logHead, logTail;
    if (run.wanted.type == CoreEventType::log) {
        const Json line{{"method", "message"},
                        {"data", Json{{"type", core::enumWireName(run.wanted.type)},
                                      {"data", logEntry(QStringLiteral("info"),
                                                        QStringLiteral("stream \x01"))}}}};
        const QByteArray text = QByteArray::fromStdString(line.dump());
        // The control character marks the place of the number. JSON has to escape it, as the six
        // characters skipped below, so the text can be cut there. All log lines of one call share
        // the time stamp.
        const qsizetype at = text.indexOf("\\u0001");
        logHead = text.left(at);
        logTail = text.mid(at + 6) + m_scenario.eol;
    }
    // The batch counts towards the limit too, since it is not in the socket's buffer yet. What
    // does not fit waits for the next tick or bytesWritten signal.
    while (run.sent < due && m_socket.bytesToWrite() + batch.size() < kBacklog) {
        ++run.sent;
        if (!logHead.isEmpty()) {
            batch += logHead;
            batch += QByteArray::number(run.sent);
            batch += logTail;
            continue;
        }
        const Json line{{"method", "message"},
                        {"data", Json{{"type", core::enumWireName(run.wanted.type)},
                                      {"data", streamEvent(run.wanted.type, run.sent)}}}};
        batch += QByteArray::fromStdString(line.dump()) + m_scenario.eol;
    }
    // One write for the whole batch, instead of a write and flush per event as in sendEvent.
    if (!batch.isEmpty())
        m_socket.write(batch);
    if (run.sent >= run.wanted.count)
        finish(run);
}

} // namespace norvane::standin
