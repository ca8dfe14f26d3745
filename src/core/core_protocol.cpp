#include "core/core_protocol.h"

#include "core/core_errors.h"
#include "core/core_server_socket.h"
#include "foundation/util/format.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <stdlib.h>

namespace norvane::core {

using foundation::toText;

void throwEnumDecodeError(const Json& value, const QStringList& names) {
    const QString joined = names.join(QStringLiteral(", "));
    if (value.is_null())
        throw CoreMessageException(QStringLiteral("A value must be provided. Supported values: ") +
                                   joined);
    const QString shown =
        value.is_string() ? QString::fromStdString(value.get<std::string>()) : jsonText(value);
    throw CoreMessageException(u'`' + shown +
                               QStringLiteral("` is not one of the supported values: ") + joined);
}

QString jsonText(const Json& value) {
    return QString::fromStdString(value.dump());
}
Json toJsonText(const QString& text) {
    return Json(text.toStdString());
}

namespace {
QString idText(const std::optional<QString>& id) {
    return id ? *id : QStringLiteral("null");
}

const Json& member(const Json& object, const char* key) {
    static const Json missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

QString requireText(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string())
        throw CoreMessageException(QStringLiteral("\"") + QLatin1String(key) +
                                   QStringLiteral("\" must be a text"));
    return QString::fromStdString(value.get<std::string>());
}
} // namespace

Json Action::toJson() const {
    return Json{{"method", enumWireName(method)}, {"data", data}, {"id", id.toStdString()}};
}

Action Action::fromJson(const Json& json) {
    if (!json.is_object())
        throw CoreMessageException(QStringLiteral("A request must be a JSON object"));
    return Action{decodeEnumName<ActionMethod>(member(json, "method")), member(json, "data"),
                  requireText(json, "id")};
}

QString Action::toString() const {
    return QStringLiteral("Action(method: ") + toText(method) + QStringLiteral(", data: ") +
           jsonText(data) + QStringLiteral(", id: ") + id + u')';
}

Json ActionResult::toJson() const {
    return Json{{"method", enumWireName(method)},
                {"data", data},
                {"id", id ? Json(id->toStdString()) : Json()},
                {"code", code == ResultType::success ? 0 : -1}};
}

namespace {
std::optional<QString> readId(const Json& id) {
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    if (!id.is_null())
        throw CoreMessageException(QStringLiteral("\"id\" must be a text or null"));
    return std::nullopt;
}

ResultType readCode(const Json& code) {
    if (code.is_null())
        return ResultType::success;
    if (code.is_number_integer() && code.get<long long>() == 0)
        return ResultType::success;
    if (code.is_number_integer() && code.get<long long>() == -1)
        return ResultType::error;
    throw CoreMessageException(u'`' + jsonText(code) +
                               QStringLiteral("` is not one of the supported values: 0, -1"));
}
} // namespace

ActionResult ActionResult::fromJson(const Json& json) {
    if (!json.is_object())
        throw CoreMessageException(QStringLiteral("A line from the core must be a JSON object"));
    ActionResult result;
    result.method = decodeEnumName<ActionMethod>(member(json, "method"));
    result.data = member(json, "data");
    result.id = readId(member(json, "id"));
    result.code = readCode(member(json, "code"));
    return result;
}

QString ActionResult::toString() const {
    return QStringLiteral("ActionResult(method: ") + toText(method) + QStringLiteral(", data: ") +
           jsonText(data) + QStringLiteral(", id: ") + idText(id) + QStringLiteral(", code: ") +
           toText(code) + u')';
}

Json CoreEvent::toJson() const {
    return Json{{"type", enumWireName(type)}, {"data", data}};
}

CoreEvent CoreEvent::fromJson(const Json& json) {
    if (!json.is_object())
        throw CoreMessageException(QStringLiteral("An event must be a JSON object"));
    return CoreEvent{decodeEnumName<CoreEventType>(member(json, "type")), member(json, "data")};
}

QString CoreEvent::toString() const {
    return QStringLiteral("CoreEvent(type: ") + toText(type) + QStringLiteral(", data: ") +
           jsonText(data) + u')';
}

Json InitParams::toJson() const {
    return Json{{"home-dir", homeDir.toStdString()}, {"version", version}};
}

InitParams InitParams::fromJson(const Json& json) {
    return InitParams{QString::fromStdString(json.value("home-dir", std::string())),
                      json.value("version", 0)};
}

QString InitParams::toString() const {
    return QStringLiteral("InitParams(homeDir: ") + homeDir + QStringLiteral(", version: ") +
           QString::number(version) + u')';
}

Json ChangeProxyParams::toJson() const {
    return Json{{"group-name", groupName.toStdString()}, {"proxy-name", proxyName.toStdString()}};
}

ChangeProxyParams ChangeProxyParams::fromJson(const Json& json) {
    return ChangeProxyParams{QString::fromStdString(json.value("group-name", std::string())),
                             QString::fromStdString(json.value("proxy-name", std::string()))};
}

QString ChangeProxyParams::toString() const {
    return QStringLiteral("ChangeProxyParams(groupName: ") + groupName +
           QStringLiteral(", proxyName: ") + proxyName + u')';
}

namespace {
// A cheap reading of a JSON object's top level: each member's key and the text of its value,
// without decoding the values. Anything it is unsure of (escaped keys, odd structure) makes it
// give up, and the caller falls back to a full parse, which also words the error.
struct RawMember {
    std::string_view key;
    std::string_view value;
};

class RawObject {
public:
    // False when the text is not one object this reader can take apart.
    bool read(std::string_view text) {
        m_text = text;
        m_at = 0;
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return atEnd();
        for (;;) {
            skipSpace();
            if (peek() != '"')
                return false;
            const std::size_t keyStart = m_at + 1;
            if (!skipString())
                return false;
            const std::string_view key = m_text.substr(keyStart, m_at - 1 - keyStart);
            if (key.find('\\') != std::string_view::npos)
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            const std::size_t valueStart = m_at;
            if (!skipValue())
                return false;
            m_members.push_back({key, m_text.substr(valueStart, m_at - valueStart)});
            skipSpace();
            if (take(','))
                continue;
            if (take('}'))
                return atEnd();
            return false;
        }
    }

    // The last member of that key (a repeated key: the last one wins, as in a full parse).
    [[nodiscard]] std::optional<std::string_view> find(std::string_view key) const {
        for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
            if (it->key == key)
                return it->value;
        return std::nullopt;
    }

private:
    [[nodiscard]] char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    bool take(char c) {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return m_at == m_text.size();
    }
    void skipSpace() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }
    // At an opening quote: moves past the closing one.
    bool skipString() {
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const char c = m_text[m_at];
            if (c == '\\')
                ++m_at;
            else if (c == '"') {
                ++m_at;
                return true;
            }
        }
        return false;
    }
    // Moves past one value; nested values are matched by their brackets only.
    bool skipValue() {
        const char first = peek();
        if (first == '"')
            return skipString();
        if (first == '{' || first == '[') {
            int depth = 0;
            while (m_at < m_text.size()) {
                const char c = m_text[m_at];
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']')
                    --depth;
                ++m_at;
                if (depth == 0)
                    return true;
            }
            return false;
        }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '}' &&
               m_text[m_at] != ']' && m_text[m_at] != ' ' && m_text[m_at] != '\t' &&
               m_text[m_at] != '\n' && m_text[m_at] != '\r')
            ++m_at;
        return m_at > start;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::vector<RawMember> m_members;
};

// The text of a plain JSON string (no escapes), or none.
std::optional<std::string_view> plainText(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    const std::string_view inner = value.substr(1, value.size() - 2);
    if (inner.find('\\') != std::string_view::npos)
        return std::nullopt;
    return inner;
}

Json parseValue(std::string_view value) {
    Json json = Json::parse(value.begin(), value.end(), nullptr, false);
    if (json.is_discarded())
        throw CoreMessageException(
            QStringLiteral("A line from the core is not JSON: ") +
            QString::fromUtf8(value.data(),
                              static_cast<qsizetype>(std::min<std::size_t>(value.size(), 200))));
    return json;
}

template <typename E> E decodeWireName(std::optional<std::string_view> value) {
    if (value) {
        if (const auto text = plainText(*value)) {
            if (const auto member = enumFromWireName<E>(*text))
                return *member;
        }
        return decodeEnumName<E>(parseValue(*value));
    }
    return decodeEnumName<E>(Json());
}
} // namespace

namespace {
// The whole line parsed, for what the quick reading does not take.
CoreLine readParsedLine(std::string_view text) {
    const Json json = parseValue(text);
    CoreLine out{ActionResult::fromJson(json), std::nullopt, {}, std::nullopt};
    if (!out.result.isAnswer()) {
        CoreEvent event = CoreEvent::fromJson(out.result.data);
        out.event = event.type;
        out.decodedPayload = std::move(event.data);
        out.result.data = nullptr;
    }
    return out;
}
} // namespace

CoreLine readCoreLine(std::string_view line) {
    RawObject top;
    if (!top.read(line))
        return readParsedLine(line);
    CoreLine out;
    out.result.method = decodeWireName<ActionMethod>(top.find("method"));
    if (const auto id = top.find("id")) {
        if (const auto text = plainText(*id))
            out.result.id = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
        else
            out.result.id = readId(parseValue(*id));
    }
    const auto code = top.find("code");
    out.result.code = readCode(code ? parseValue(*code) : Json());
    const auto data = top.find("data");
    if (out.result.isAnswer()) {
        out.result.data = data ? parseValue(*data) : Json();
        return out;
    }
    RawObject event;
    if (!data || !event.read(*data)) {
        CoreEvent decoded = CoreEvent::fromJson(data ? parseValue(*data) : Json());
        out.event = decoded.type;
        out.decodedPayload = std::move(decoded.data);
        return out;
    }
    out.event = decodeWireName<CoreEventType>(event.find("type"));
    out.payload = event.find("data").value_or(std::string_view("null"));
    return out;
}

Json decodeCorePayload(std::string_view payload) {
    return parseValue(payload);
}

CoreEvent CoreLine::decodeEvent() const {
    return CoreEvent{event.value_or(CoreEventType::log),
                     decodedPayload ? *decodedPayload : decodeCorePayload(payload)};
}

IncomingLine parseCoreLine(const QString& line) {
    const std::string bytes = line.toStdString();
    const CoreLine read = readCoreLine(bytes);
    IncomingLine out{read.result, std::nullopt};
    if (read.event) {
        out.event = read.decodeEvent();
        out.result.data = out.event->toJson();
    }
    return out;
}

namespace {
// Writes a serialiser's output as the inside of a JSON string. The serialiser escapes control
// characters itself, so only quotes and backslashes are left to escape.
class EscapingOutput final : public nlohmann::detail::output_adapter_protocol<char> {
public:
    explicit EscapingOutput(std::string& out) : m_out(out) {}
    void write_character(char c) override {
        if (c == '"' || c == '\\')
            m_out.push_back('\\');
        m_out.push_back(c);
    }
    void write_characters(const char* s, std::size_t length) override {
        for (std::size_t i = 0; i < length; ++i)
            write_character(s[i]);
    }

private:
    std::string& m_out;
};
} // namespace

std::string encodeAsJsonText(const Json& value) {
    std::string out;
    out.push_back('"');
    nlohmann::detail::serializer<Json> serializer(std::make_shared<EscapingOutput>(out), ' ');
    serializer.dump(value, false, false, 0);
    out.push_back('"');
    return out;
}

QByteArray encodeRequestLine(ActionMethod method, std::string_view dataJson, const QString& id) {
    const std::string name = enumWireName(method);
    const std::string idJson = Json(id.toStdString()).dump();
    QByteArray line;
    line.reserve(static_cast<qsizetype>(name.size() + dataJson.size() + idJson.size() + 32));
    line += "{\"method\":\"";
    line += QByteArrayView(name.data(), static_cast<qsizetype>(name.size()));
    line += "\",\"data\":";
    line += QByteArrayView(dataJson.data(), static_cast<qsizetype>(dataJson.size()));
    line += ",\"id\":";
    line += QByteArrayView(idJson.data(), static_cast<qsizetype>(idJson.size()));
    line += "}\n";
    return line;
}

QString newRequestId(ActionMethod method) {
    return QString::fromStdString(enumWireName(method)) + u'#' + foundation::newRequestIdSuffix();
}

QString coreSocketPath() {
    // The core connects back to this path, so it lives in a directory only this user can
    // enter; the file name keeps its usual form.
    static const QString path = [] {
        CoreServerSocket::removeStaleDirectories(QStringLiteral("/tmp"));
        QByteArray pattern = QByteArrayLiteral("/tmp/norvane-core.XXXXXX");
        const char* dir = ::mkdtemp(pattern.data()); // created with mode 0700
        if (!dir)
            throw foundation::AppError(QStringLiteral("CORE_SOCKET_UNAVAILABLE"),
                                       QStringLiteral("Cannot create the core socket directory: ") +
                                           QString::fromLocal8Bit(strerror(errno)));
        CoreServerSocket::markOwner(QString::fromLocal8Bit(dir));
        return QString::fromLocal8Bit(dir) + QStringLiteral("/NorvaneSocket_") +
               QString::number(QRandomGenerator::global()->bounded(10000)) +
               QStringLiteral(".sock");
    }();
    return path;
}

} // namespace norvane::core
