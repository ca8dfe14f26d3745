#include "core/core_protocol.h"

#include "core/core_errors.h"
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

Json member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? Json() : *it;
}

QString requireText(const Json& object, const char* key) {
    const Json value = member(object, key);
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

ActionResult ActionResult::fromJson(const Json& json) {
    if (!json.is_object())
        throw CoreMessageException(QStringLiteral("A line from the core must be a JSON object"));
    ActionResult result;
    result.method = decodeEnumName<ActionMethod>(member(json, "method"));
    result.data = member(json, "data");
    const Json id = member(json, "id");
    if (id.is_string())
        result.id = QString::fromStdString(id.get<std::string>());
    else if (!id.is_null())
        throw CoreMessageException(QStringLiteral("\"id\" must be a text or null"));
    const Json code = member(json, "code");
    if (code.is_null())
        result.code = ResultType::success;
    else if (code.is_number_integer() && code.get<long long>() == 0)
        result.code = ResultType::success;
    else if (code.is_number_integer() && code.get<long long>() == -1)
        result.code = ResultType::error;
    else
        throw CoreMessageException(u'`' + jsonText(code) +
                                   QStringLiteral("` is not one of the supported values: 0, -1"));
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

IncomingLine parseCoreLine(const QString& line) {
    const std::string bytes = line.toStdString();
    Json json = Json::parse(bytes, nullptr, false);
    if (json.is_discarded())
        throw CoreMessageException(QStringLiteral("A line from the core is not JSON: ") +
                                   line.left(200));
    IncomingLine out{ActionResult::fromJson(json), std::nullopt};
    if (!out.result.isAnswer())
        out.event = CoreEvent::fromJson(out.result.data);
    return out;
}

QString newRequestId(ActionMethod method) {
    return QString::fromStdString(enumWireName(method)) + u'#' + foundation::newRequestIdSuffix();
}

QString coreSocketPath() {
    // The core connects back to this path, so it lives in a directory only this user can
    // enter; the file name keeps its usual form.
    static const QString path = [] {
        QByteArray pattern = QByteArrayLiteral("/tmp/norvane-core.XXXXXX");
        const char* dir = ::mkdtemp(pattern.data()); // created with mode 0700
        if (!dir)
            throw foundation::AppError(QStringLiteral("CORE_SOCKET_UNAVAILABLE"),
                                       QStringLiteral("Cannot create the core socket directory: ") +
                                           QString::fromLocal8Bit(strerror(errno)));
        return QString::fromLocal8Bit(dir) + QStringLiteral("/NorvaneSocket_") +
               QString::number(QRandomGenerator::global()->bounded(10000)) +
               QStringLiteral(".sock");
    }();
    return path;
}

} // namespace norvane::core
