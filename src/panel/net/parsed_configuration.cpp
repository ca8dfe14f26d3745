/*
 * Converts the panel's JSON configuration into typed records and back, and offers small views over
 * the resulting lists. validate gathers the faults of a document as a list, parse builds the
 * records and raises at the first fault, and parseWithValidation runs one after the other and
 * reports either failure as a ConfigurationParseException. convertLegacy can reshape an older
 * document before that. The records' read methods share the helpers at the top, which take null as
 * missing, use a default for a missing key and raise FormatError for a wrong type.
 */
#include "panel/net/parsed_configuration.h"

#include "foundation/log/tagged_logger.h"
#include "foundation/protection/crypto.h"

#include <QHash>
#include <QUrl>
#include <atomic>

namespace norvane::panel {

using foundation::FormatError;

namespace {

// The value must already be known to be a text; on another type the JSON library raises its own
// error instead of a FormatError.
QString text(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

std::string utf8(const QString& value) {
    return value.toStdString();
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A null value is reported as missing, so the readers built on this fall back to their default for
// both. The pointer refers into `object` and is valid while that is left unchanged.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Marked noreturn so that the readers can use the value right after the check. The text names the
// key, as in "port must be an integer".
[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw FormatError(QString::fromLatin1(key) + QStringLiteral(" must be ") +
                      QLatin1String(expected));
}

// The fallback covers a missing or null key; a text that is present but empty is returned as it
// is.
QString textOr(const Json& object, const char* key, const QString& fallback = {}) {
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        wrongType(key, "a text");
    return text(*value);
}

// Keeps a missing key apart from an empty text, which textOr alone would not. A wrong type is
// still raised by textOr.
std::optional<QString> optionalText(const Json& object, const char* key) {
    if (!member(object, key))
        return std::nullopt;
    return textOr(object, key);
}

bool flagOr(const Json& object, const char* key, bool fallback) {
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        wrongType(key, "a flag");
    return value->get<bool>();
}

// A number written with a fraction is refused, even 30.0, because the JSON library stores it as
// floating point.
std::optional<qint64> optionalInteger(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number_integer())
        wrongType(key, "an integer");
    return value->get<qint64>();
}

const Json& objectOr(const Json& object, const char* key) {
    // Static because the function returns a reference: a local default would be gone when the
    // caller loops over it.
    static const Json empty = Json::object();
    const Json* value = member(object, key);
    if (!value)
        return empty;
    if (!value->is_object())
        wrongType(key, "an object");
    return *value;
}

const Json& listOr(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const Json* value = member(object, key);
    if (!value)
        return empty;
    if (!value->is_array())
        wrongType(key, "a list");
    return *value;
}

const Json& asObject(const Json& item) {
    if (!item.is_object())
        throw FormatError(QStringLiteral("list item must be an object"));
    return item;
}

// T needs a static read taking one JSON object. The order of the items is kept, and one item that
// is not an object, or that T refuses, fails the whole list.
template <typename T> QList<T> readList(const Json& document, const char* key) {
    QList<T> out;
    for (const Json& item : listOr(document, key))
        out << T::read(asObject(item));
    return out;
}

template <typename T> Json listJson(const QList<T>& items) {
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(item.toJson());
    return out;
}

// An unset value leaves its key out instead of writing null. Reading gives the same unset value
// either way.
void setOptional(Json& out, const char* key, const std::optional<QString>& value) {
    if (value)
        out[key] = utf8(*value);
}

QString isoText(const QDateTime& time) {
    return time.toString(Qt::ISODateWithMs);
}

// Stricter than member followed by a type check: a missing key, null and a number all give false
// without raising, which lets validate go on. An empty text counts as text.
bool isText(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

bool hasUrlWithScheme(const QString& value, std::initializer_list<const char*> schemes) {
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    for (const char* scheme : schemes)
        if (url.scheme() == QLatin1String(scheme))
            return true;
    return false;
}

// Both validate and convertLegacy recognise the current format by these keys. "panelType" and
// "metadata" are not among them, so a document with just those two is not recognised.
const char* const topLevelKeys[] = {"panels", "proxy",         "ws",
                                    "update", "onlineSupport", "subscription"};

bool hasAnyTopLevelKey(const Json& document) {
    if (!document.is_object())
        return false;
    // Presence is enough here: a key whose value is null or of the wrong type still counts, and
    // validate reports it later.
    for (const char* key : topLevelKeys)
        if (document.contains(key))
            return true;
    return false;
}

} // namespace

// Missing texts become empty here instead of failing, because demanding them is left to validate.
// The metadata object is copied without looking inside.
ConfigEntry ConfigEntry::read(const Json& item) {
    ConfigEntry entry;
    entry.url = textOr(item, "url");
    entry.description = textOr(item, "description");
    if (const Json* metadata = member(item, "metadata")) {
        if (!metadata->is_object())
            wrongType("metadata", "an object");
        entry.metadata = *metadata;
    }
    return entry;
}

Json ConfigEntry::toJson() const {
    Json out{{"url", utf8(url)}, {"description", utf8(description)}};
    if (metadata)
        out["metadata"] = *metadata;
    return out;
}

QString ConfigEntry::toString() const {
    return QStringLiteral("ConfigEntry(url: ") + url + QStringLiteral(", description: ") +
           description + u')';
}

// Metadata is left out, so entries that differ in nothing else share a hash. The XOR does not
// depend on order: swapping the two texts gives the same value.
size_t ConfigEntry::hash() const {
    return qHash(url) ^ qHash(description);
}

ProxyInfo ProxyInfo::read(const Json& item) {
    ProxyInfo info;
    // Assigns the base part alone, so the fields added by ProxyInfo keep their declared defaults
    // until the lines below set them. The other derived records use the same step.
    static_cast<ConfigEntry&>(info) = ConfigEntry::read(item);
    // Passing the field as its own fallback keeps the default in the struct's declaration rather
    // than repeating it here.
    info.protocol = textOr(item, "protocol", info.protocol);
    info.username = optionalText(item, "username");
    info.password = optionalText(item, "password");
    info.host = optionalText(item, "host");
    if (const auto port = optionalInteger(item, "port"))
        info.port = static_cast<int>(*port);
    info.region = optionalText(item, "region");
    return info;
}

Json ProxyInfo::toJson() const {
    // The derived records start from the base object and add their own keys, so url, description
    // and metadata are written in one place.
    Json out = ConfigEntry::toJson();
    out["protocol"] = utf8(protocol);
    setOptional(out, "username", username);
    setOptional(out, "password", password);
    setOptional(out, "host", host);
    if (port)
        out["port"] = *port;
    setOptional(out, "region", region);
    return out;
}

// The user name and password are not part of this text; toJson does write them.
QString ProxyInfo::toString() const {
    return QStringLiteral("ProxyInfo(url: ") + url + QStringLiteral(", protocol: ") + protocol +
           QStringLiteral(", host: ") + host.value_or(QStringLiteral("null")) +
           QStringLiteral(", port: ") + (port ? QString::number(*port) : QStringLiteral("null")) +
           u')';
}

WebSocketInfo WebSocketInfo::read(const Json& item) {
    WebSocketInfo info;
    static_cast<ConfigEntry&>(info) = ConfigEntry::read(item);
    // Tested separately so that missing headers stay unset, while an empty object gives a map that
    // is set but empty.
    if (member(item, "headers")) {
        QMap<QString, QString> headers;
        // Values that are not texts are kept as their JSON form: 5 becomes "5" and true becomes
        // "true". As a result toJson writes them back as texts.
        for (const auto& [key, value] : objectOr(item, "headers").items())
            headers.insert(QString::fromStdString(key),
                           value.is_string() ? text(value) : QString::fromStdString(value.dump()));
        info.headers = headers;
    }
    if (const auto timeout = optionalInteger(item, "timeout"))
        info.timeout = Millis(*timeout);
    info.region = optionalText(item, "region");
    // Missing means true here, unlike the subscription flags requiresToken, isEncrypt and
    // supportEncrypt, whose default is false.
    info.supportsPing = flagOr(item, "supportsPing", true);
    return info;
}

Json WebSocketInfo::toJson() const {
    Json out = ConfigEntry::toJson();
    if (headers) {
        Json map = Json::object();
        for (auto it = headers->cbegin(); it != headers->cend(); ++it)
            map[utf8(it.key())] = utf8(it.value());
        out["headers"] = map;
    }
    if (timeout)
        out["timeout"] = timeout->count();
    setOptional(out, "region", region);
    out["supportsPing"] = supportsPing;
    return out;
}

QString WebSocketInfo::toString() const {
    return QStringLiteral("WebSocketInfo(url: ") + url + QStringLiteral(", protocol: ") +
           (url.startsWith(u"wss://") ? QStringLiteral("wss") : QStringLiteral("ws")) +
           QStringLiteral(", region: ") + region.value_or(QStringLiteral("null")) + u')';
}

UpdateInfo UpdateInfo::read(const Json& item) {
    UpdateInfo info;
    static_cast<ConfigEntry&>(info) = ConfigEntry::read(item);
    info.version = optionalText(item, "version");
    info.checksum = optionalText(item, "checksum");
    info.region = optionalText(item, "region");
    info.fileSize = optionalInteger(item, "fileSize");
    return info;
}

Json UpdateInfo::toJson() const {
    Json out = ConfigEntry::toJson();
    setOptional(out, "version", version);
    setOptional(out, "checksum", checksum);
    setOptional(out, "region", region);
    if (fileSize)
        out["fileSize"] = *fileSize;
    return out;
}

// Divides by 1024 until the value is below 1024 or the last unit is reached. 1536 bytes take one
// step and give "1.5 KB"; 512 takes none and gives "512.0 B".
QString UpdateInfo::sizeText() const {
    if (!fileSize)
        return QStringLiteral("Unknown");
    static const char* units[] = {"B", "KB", "MB", "GB"};
    double size = static_cast<double>(*fileSize);
    int unit = 0;
    // The limit of 3 is the last index of `units`, so larger sizes stay in GB: 5120 times 1024
    // cubed reads "5120.0 GB".
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    return QString::number(size, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

QString UpdateInfo::toString() const {
    return QStringLiteral("UpdateInfo(url: ") + url + QStringLiteral(", version: ") +
           version.value_or(QStringLiteral("null")) + QStringLiteral(", region: ") +
           region.value_or(QStringLiteral("null")) + QStringLiteral(", size: ") + sizeText() + u')';
}

// Missing addresses are read as empty texts; it is validate that requires both and checks their
// schemes.
OnlineSupportInfo OnlineSupportInfo::read(const Json& item) {
    OnlineSupportInfo info;
    static_cast<ConfigEntry&>(info) = ConfigEntry::read(item);
    info.apiBaseUrl = textOr(item, "apiBaseUrl");
    info.wsBaseUrl = textOr(item, "wsBaseUrl");
    return info;
}

Json OnlineSupportInfo::toJson() const {
    Json out = ConfigEntry::toJson();
    out["apiBaseUrl"] = utf8(apiBaseUrl);
    out["wsBaseUrl"] = utf8(wsBaseUrl);
    return out;
}

QString OnlineSupportInfo::toString() const {
    return QStringLiteral("OnlineSupportInfo(apiBaseUrl: ") + apiBaseUrl +
           QStringLiteral(", wsBaseUrl: ") + wsBaseUrl + u')';
}

SubscriptionEndpoint SubscriptionEndpoint::read(const Json& item) {
    SubscriptionEndpoint endpoint;
    endpoint.path = textOr(item, "path");
    endpoint.requiresToken = flagOr(item, "requiresToken", false);
    // As with the proxy protocol, the declared default of `method` is used when the key is
    // missing.
    endpoint.method = textOr(item, "method", endpoint.method);
    endpoint.description = textOr(item, "description");
    endpoint.isEncrypt = flagOr(item, "isEncrypt", false);
    return endpoint;
}

Json SubscriptionEndpoint::toJson() const {
    return Json{{"path", utf8(path)},
                {"requiresToken", requiresToken},
                {"method", utf8(method)},
                {"description", utf8(description)},
                {"isEncrypt", isEncrypt}};
}

QString SubscriptionEndpoint::toString() const {
    return QStringLiteral("SubscriptionEndpoint(path: ") + path + QStringLiteral(", method: ") +
           method + QStringLiteral(", encrypt: ") + boolText(isEncrypt) + u')';
}

SubscriptionUrlInfo SubscriptionUrlInfo::read(const Json& item) {
    SubscriptionUrlInfo info;
    info.url = textOr(item, "url");
    info.description = textOr(item, "description");
    // An endpoint whose value is not an object is skipped without an error, whereas readList
    // raises for such an item. An "endpoints" value that is itself not an object still raises.
    for (const auto& [name, value] : objectOr(item, "endpoints").items())
        if (value.is_object())
            info.endpoints.insert(QString::fromStdString(name), SubscriptionEndpoint::read(value));
    info.supportEncrypt = flagOr(item, "supportEncrypt", false);
    return info;
}

Json SubscriptionUrlInfo::toJson() const {
    Json out{{"url", utf8(url)}, {"description", utf8(description)}};
    Json endpointMap = Json::object();
    for (auto it = endpoints.cbegin(); it != endpoints.cend(); ++it)
        endpointMap[utf8(it.key())] = it.value().toJson();
    out["endpoints"] = endpointMap;
    out["supportEncrypt"] = supportEncrypt;
    return out;
}

QString SubscriptionUrlInfo::toString() const {
    return QStringLiteral("SubscriptionUrlInfo(url: ") + url + QStringLiteral(", encrypt: ") +
           boolText(supportEncrypt) + QStringLiteral(", endpoints: ") +
           QString::number(endpoints.size()) + u')';
}

PanelSubscriptionSettings PanelSubscriptionSettings::read(const Json& object) {
    PanelSubscriptionSettings settings;
    settings.urls = readList<SubscriptionUrlInfo>(object, "urls");
    // Encryption is on for the settings as a whole unless switched off, while each URL has to
    // declare supportEncrypt itself.
    settings.enableEncrypt = flagOr(object, "enableEncrypt", true);
    settings.preferredEncryptVersion =
        textOr(object, "preferredEncryptVersion", settings.preferredEncryptVersion);
    return settings;
}

Json PanelSubscriptionSettings::toJson() const {
    return Json{{"urls", listJson(urls)},
                {"enableEncrypt", enableEncrypt},
                {"preferredEncryptVersion", utf8(preferredEncryptVersion)}};
}

QString PanelSubscriptionSettings::toString() const {
    return QStringLiteral("SubscriptionInfo(urls: ") + QString::number(urls.size()) +
           QStringLiteral(", encrypt: ") + boolText(enableEncrypt) + u')';
}

// Compares names exactly and returns the first match. The pointer refers into `providers`, so it
// must not be used after that list changes. Null means an unknown provider; a known one without
// panels gives a pointer to an empty list.
const QList<ConfigEntry>* PanelConfiguration::find(const QString& provider) const {
    for (const auto& [name, entries] : providers)
        if (name == provider)
            return &entries;
    return nullptr;
}

QStringList PanelConfiguration::providerNames() const {
    QStringList names;
    for (const auto& entry : providers)
        names << entry.first;
    return names;
}

Json PanelConfiguration::toJson() const {
    Json out = Json::object();
    for (const auto& [name, entries] : providers)
        out[utf8(name)] = listJson(entries);
    return out;
}

QString PanelConfiguration::toString() const {
    return QStringLiteral("PanelConfiguration(currentProvider: ") + currentProvider +
           QStringLiteral(", providers: ") + providerNames().join(QStringLiteral(", ")) + u')';
}

Json ConfigMetadata::toJson() const {
    Json list = Json::array();
    for (const QString& source : sources)
        list.push_back(utf8(source));
    return Json{{"sources", list},
                {"lastUpdated", utf8(isoText(lastUpdated))},
                {"version", utf8(version)},
                {"statistics", statistics}};
}

// Writes the sections under the names parse reads them by. "panelType" and the current provider
// are not written, so parse needs the first added to this output and the second passed as its
// argument.
Json ParsedConfiguration::toJson() const {
    Json out{{"panels", panels.toJson()},
             {"proxy", listJson(proxies)},
             {"ws", listJson(ws)},
             {"update", listJson(updates)},
             {"onlineSupport", listJson(onlineSupport)}};
    // Left out when unset, so that "no subscription section" and "a section with defaults" stay
    // different.
    if (subscription)
        out["subscription"] = subscription->toJson();
    out["parsedAt"] = utf8(isoText(parsedAt));
    out["sourceHash"] = utf8(sourceHash);
    out["metadata"] = metadata.toJson();
    return out;
}

QString ParsedConfiguration::toString() const {
    return QStringLiteral("ParsedConfiguration(panels: ") + panels.toString() +
           QStringLiteral(", proxies: ") + QString::number(proxies.size()) +
           QStringLiteral(", ws: ") + QString::number(ws.size()) + QStringLiteral(", updates: ") +
           QString::number(updates.size()) + QStringLiteral(", onlineSupport: ") +
           QString::number(onlineSupport.size()) + QStringLiteral(", subscription: ") +
           QString::number(subscription ? subscription->urls.size() : 0) + u')';
}

QString ValidationError::toString() const {
    return QStringLiteral("ValidationError(field: ") + field + QStringLiteral(", message: ") +
           message + QStringLiteral(", type: ") + panel::toText(type) + u')';
}

// Goes on after a fault so that one call reports as many as it can, each with a path such as
// "panels.main[0].url". It does not look at "panelType"; parse does.
QList<ValidationError> ConfigurationParser::validate(const Json& document) const {
    QList<ValidationError> errors;
    auto add = [&errors](QString field, const char* message, ValidationErrorType type) {
        errors << ValidationError{std::move(field), QString::fromUtf8(message), type};
    };
    using enum ValidationErrorType;
    // Also catches a document that is not an object, so the lookups below can rely on having one.
    // With no known section there is nothing further to check, hence the early return.
    if (!hasAnyTopLevelKey(document)) {
        add(QStringLiteral("root"),
            "Configuration must contain at least one of: panels, proxy, ws, update, "
            "onlineSupport, subscription",
            missingField);
        return errors;
    }
    // Looks the key up directly and not through member, so "panels": null is reported as a wrong
    // type although parse would take it as missing. The other sections are treated the same way.
    if (const auto panels = document.find("panels"); panels != document.end()) {
        if (!panels->is_object()) {
            add(QStringLiteral("panels"), "Panels must be a map", invalidType);
        } else {
            for (const auto& [key, list] : panels->items()) {
                const QString base = QStringLiteral("panels.") + QString::fromStdString(key);
                if (!list.is_array()) {
                    errors << ValidationError{base,
                                              QStringLiteral("Panel list for ") +
                                                  QString::fromStdString(key) +
                                                  QStringLiteral(" must be an array"),
                                              invalidType};
                    // Goes on to the next provider, since a value that is not an array has no
                    // items to check.
                    continue;
                }
                for (size_t i = 0; i < list.size(); ++i) {
                    const QString item = base + QStringLiteral("[%1]").arg(i);
                    if (!list[i].is_object()) {
                        add(item, "Panel item must be an object", invalidType);
                        continue;
                    }
                    // Both fields are tested, so one item lacking the two gives two errors. A
                    // field of the wrong type is reported as missing too.
                    if (!isText(list[i], "url"))
                        add(item + QStringLiteral(".url"), "Panel item must have a valid url field",
                            missingField);
                    if (!isText(list[i], "description"))
                        add(item + QStringLiteral(".description"),
                            "Panel item must have a valid description field", missingField);
                }
            }
        }
    }
    // These three lists share their item shape, so one loop serves them; the key is also the first
    // part of the error path, as in "ws[2].url".
    for (const char* key : {"proxy", "ws", "update"}) {
        const auto found = document.find(key);
        if (found == document.end())
            continue;
        const QString name = QString::fromLatin1(key);
        if (!found->is_array()) {
            errors << ValidationError{name, name + QStringLiteral(" must be an array"),
                                      invalidType};
            continue;
        }
        for (size_t i = 0; i < found->size(); ++i) {
            const Json& entry = (*found)[i];
            const QString item = name + QStringLiteral("[%1]").arg(i);
            if (!entry.is_object()) {
                add(item, "Service item must be an object", invalidType);
                continue;
            }
            if (!isText(entry, "url"))
                add(item + QStringLiteral(".url"), "Service item must have a valid url field",
                    missingField);
            if (!isText(entry, "description"))
                add(item + QStringLiteral(".description"),
                    "Service item must have a valid description field", missingField);
            // Required here although ProxyInfo::read has a default for it, so the default applies
            // just when parse is called without validation.
            if (name == u"proxy" && !isText(entry, "protocol"))
                add(item + QStringLiteral(".protocol"),
                    "Proxy item must have a valid protocol field", missingField);
        }
    }
    if (const auto support = document.find("onlineSupport"); support != document.end()) {
        if (!support->is_array()) {
            add(QStringLiteral("onlineSupport"), "onlineSupport must be an array", invalidType);
        } else {
            for (size_t i = 0; i < support->size(); ++i) {
                const Json& entry = (*support)[i];
                const QString item = QStringLiteral("onlineSupport[%1]").arg(i);
                if (!entry.is_object()) {
                    add(item, "Online support item must be an object", invalidType);
                    continue;
                }
                // The pairs hold each required key with its message; a single item can therefore
                // add up to four errors in this loop.
                for (const auto& [key, message] :
                     {std::pair{"url", "Online support item must have a valid url field"},
                      {"description", "Online support item must have a valid description field"},
                      {"apiBaseUrl", "Online support item must have a valid apiBaseUrl field"},
                      {"wsBaseUrl", "Online support item must have a valid wsBaseUrl field"}})
                    if (!isText(entry, key))
                        add(item + u'.' + QLatin1String(key), message, missingField);
                // The format is tested just for a text, so a missing address is reported once, as
                // missing, and text() cannot raise. An empty address is a text without a host and
                // so is reported as a wrong format.
                if (isText(entry, "apiBaseUrl") &&
                    !hasUrlWithScheme(text(entry["apiBaseUrl"]), {"http", "https"}))
                    add(item + QStringLiteral(".apiBaseUrl"),
                        "apiBaseUrl must be a valid HTTP/HTTPS URL", invalidFormat);
                if (isText(entry, "wsBaseUrl") &&
                    !hasUrlWithScheme(text(entry["wsBaseUrl"]), {"ws", "wss"}))
                    add(item + QStringLiteral(".wsBaseUrl"),
                        "wsBaseUrl must be a valid WebSocket URL", invalidFormat);
            }
        }
    }
    // The content of the section is not checked here. A wrong type inside it shows up when parse
    // raises.
    if (const auto subscription = document.find("subscription");
        subscription != document.end() && !subscription->is_object())
        add(QStringLiteral("subscription"), "subscription must be an object", invalidType);
    return errors;
}

// An exception counts as not valid. True means that validate found nothing; parse can still refuse
// the document, for example for a missing "panelType".
bool ConfigurationParser::isValid(const Json& document) const {
    try {
        return validate(document).isEmpty();
    } catch (...) {
        return false;
    }
}

// Can be called without validate and then relies on the readers' own checks, which stop at the
// first wrong type and fill in missing fields.
ParsedConfiguration ConfigurationParser::parse(const Json& document,
                                               const QString& provider) const {
    if (!document.is_object())
        throw FormatError(QStringLiteral("configuration must be an object"));
    // Missing, null, empty and non-text values share one error. The exact comparison below means
    // "XBoard" is refused as unsupported.
    const Json* panelType = member(document, "panelType");
    if (!panelType || !panelType->is_string() || panelType->get<std::string>().empty())
        throw FormatError(QStringLiteral("panelType is required in configuration"));
    if (panelType->get<std::string>() != "xboard")
        throw FormatError(QStringLiteral("Unsupported panelType: ") + text(*panelType) +
                          QStringLiteral(" (this build only supports \"xboard\"; v2board panel "
                                         "support is not part of this build)"));
    ParsedConfiguration config;
    for (const auto& [name, list] : objectOr(document, "panels").items()) {
        // A provider whose value is not an array is dropped here, where validate would have
        // reported it. An item inside an array that is not an object still raises.
        if (!list.is_array())
            continue;
        QList<ConfigEntry> entries;
        for (const Json& item : list)
            entries << ConfigEntry::read(asObject(item));
        // A provider with an empty list is kept, so find can tell it from an unknown one.
        config.panels.providers.append({QString::fromStdString(name), entries});
    }
    // Stored without checking that such a provider exists; PanelService::panels warns when it does
    // not.
    config.panels.currentProvider = provider;
    config.proxies = readList<ProxyInfo>(document, "proxy");
    config.ws = readList<WebSocketInfo>(document, "ws");
    config.updates = readList<UpdateInfo>(document, "update");
    config.onlineSupport = readList<OnlineSupportInfo>(document, "onlineSupport");
    // Tested first so that a missing section stays unset. An empty object gives settings with
    // their defaults, which read would also return for a missing one.
    if (member(document, "subscription"))
        config.subscription = PanelSubscriptionSettings::read(objectOr(document, "subscription"));
    config.parsedAt = QDateTime::currentDateTime();
    // Tells parse runs apart; not a digest of the content.
    static std::atomic<quint64> runs{0};
    // The counter is atomic, so parses running at the same time still draw different numbers.
    config.sourceHash =
        QString::number(qHash(reinterpret_cast<quintptr>(&document)) ^ qHash(runs.fetch_add(1)));
    const Json& metadata = objectOr(document, "metadata");
    // A source that is not a text is kept as its JSON form instead of failing the parse.
    for (const Json& source : listOr(metadata, "sources"))
        config.metadata.sources << (source.is_string() ? text(source)
                                                       : QString::fromStdString(source.dump()));
    const Json* updated = member(metadata, "lastUpdated");
    // Lenient on purpose of type: a number, or a text that is not an ISO time, gives an invalid
    // QDateTime, not an error.
    config.metadata.lastUpdated = updated && updated->is_string()
                                      ? QDateTime::fromString(text(*updated), Qt::ISODateWithMs)
                                      : QDateTime();
    // Needs parsedAt to be set already, which is why that happens above the metadata block. After
    // this line the field holds a valid time.
    if (!config.metadata.lastUpdated.isValid())
        config.metadata.lastUpdated = config.parsedAt;
    config.metadata.version = textOr(metadata, "version", config.metadata.version);
    config.metadata.statistics = objectOr(metadata, "statistics");
    return config;
}

// Callers have one exception type to handle for both steps. The first failure lists the validation
// errors joined by commas; the second carries the description of what parse raised.
ParsedConfiguration ConfigurationParser::parseWithValidation(const Json& document,
                                                             const QString& provider) const {
    const QList<ValidationError> errors = validate(document);
    if (!errors.isEmpty()) {
        QStringList texts;
        for (const ValidationError& error : errors)
            texts << error.toString();
        throw ConfigurationParseException(QStringLiteral("Configuration validation failed: ") +
                                          texts.join(QStringLiteral(", ")));
    }
    // parse can still raise after a clean validation, because validate does not check "panelType"
    // or optional fields: a proxy "port" given as "80" passes there and is refused here.
    try {
        return parse(document, provider);
    } catch (...) {
        throw ConfigurationParseException(QStringLiteral("Failed to parse configuration: ") +
                                          foundation::describeError(std::current_exception()));
    }
}

// A document with a current section is returned unchanged, so calling this on one already
// converted does no harm. Empty means neither format was recognised; a "panel_urls" that is not a
// list raises instead.
std::optional<Json> ConfigurationParser::convertLegacy(const Json& document) {
    if (hasAnyTopLevelKey(document))
        return document;
    if (!document.is_object())
        return std::nullopt;
    const Json* urls = member(document, "panel_urls");
    if (!urls)
        return std::nullopt;
    if (!urls->is_array())
        throw FormatError(QStringLiteral("panel_urls must be a list"));
    Json panels = Json::array();
    for (const Json& item : *urls)
        panels.push_back(Json{{"url", item.is_string() ? item.get<std::string>() : item.dump()},
                              {"description", "从旧格式转换的面板URL"}});
    // The result has the shape {"panels": {"Norvane": [...]}}, so the converted panels are found
    // just when "Norvane" is the current provider. An empty old list gives an empty provider list.
    return Json{{"panels", {{"Norvane", panels}}}};
}

// Returns a copy of the current provider's list. An unknown provider is logged on each call and
// gives an empty list, so callers that must tell it from a provider without panels have to use
// find.
QList<ConfigEntry> PanelService::panels() const {
    if (const QList<ConfigEntry>* entries = m_config.find(m_config.currentProvider))
        return *entries;
    foundation::TaggedLogger(QStringLiteral("panel_configuration"))
        .warning(QStringLiteral("currentProvider \"") + m_config.currentProvider +
                 QStringLiteral("\" 不在远程面板配置中（可用 provider: ") +
                 m_config.providerNames().join(QStringLiteral(", ")) +
                 QStringLiteral("）。这通常意味着传入的 provider 标识与远程配置的 panels key "
                                "不匹配，返回空列表而不是抛出异常，但这不是预期的正常状态。"));
    return {};
}

QString PanelService::toString() const {
    // Asks find directly instead of calling panels(), so that printing the service does not log
    // the warning for an unknown provider.
    const QList<ConfigEntry>* entries = m_config.find(m_config.currentProvider);
    return QStringLiteral("PanelService(provider: ") + provider() + QStringLiteral(", panels: ") +
           QString::number(entries ? entries->size() : 0) + u')';
}

// Lists each protocol once, in order of first appearance: "http", "socks5", "http" gives "http",
// "socks5".
QStringList ProxyService::protocols() const {
    QStringList out;
    for (const ProxyInfo& proxy : m_proxies)
        if (!out.contains(proxy.protocol))
            out << proxy.protocol;
    return out;
}

QString ProxyService::toString() const {
    return QStringLiteral("ProxyService(proxies: ") + QString::number(m_proxies.size()) +
           QStringLiteral(", protocols: ") + protocols().join(QStringLiteral(", ")) + u')';
}

QList<UpdateInfo> UpdateService::secure() const {
    QList<UpdateInfo> out;
    for (const UpdateInfo& update : m_updates)
        if (update.url.startsWith(u"https://"))
            out << update;
    return out;
}

// Entries without a version are skipped and repeats dropped. The order is that of the
// configuration, not of the version numbers, so the first is not necessarily the newest.
QStringList UpdateService::versions() const {
    QStringList out;
    for (const UpdateInfo& update : m_updates)
        if (update.version && !out.contains(*update.version))
            out << *update.version;
    return out;
}

QString UpdateService::toString() const {
    return QStringLiteral("UpdateService(updateSources: ") + QString::number(m_updates.size()) +
           QStringLiteral(", secure: ") + QString::number(secure().size()) +
           QStringLiteral(", versions: ") + versions().join(QStringLiteral(", ")) + u')';
}

QList<WebSocketInfo> WebSocketService::secure() const {
    QList<WebSocketInfo> out;
    for (const WebSocketInfo& socket : m_sockets)
        if (socket.url.startsWith(u"wss://"))
            out << socket;
    return out;
}

QList<WebSocketInfo> WebSocketService::insecure() const {
    QList<WebSocketInfo> out;
    for (const WebSocketInfo& socket : m_sockets)
        if (!socket.url.startsWith(u"wss://"))
            out << socket;
    return out;
}

QString WebSocketService::toString() const {
    return QStringLiteral("WebSocketService(webSockets: ") + QString::number(m_sockets.size()) +
           QStringLiteral(", secure: ") + QString::number(secure().size()) +
           QStringLiteral(", insecure: ") + QString::number(insecure().size()) + u')';
}

// The order in the configuration decides which entry is used; the two address getters below read
// this same one.
std::optional<OnlineSupportInfo> OnlineSupportService::primary() const {
    if (m_configs.isEmpty())
        return std::nullopt;
    return m_configs.first();
}

// Empty just when there is no entry. An entry whose address is missing gives an empty text that is
// set, so callers have to test for that as well.
std::optional<QString> OnlineSupportService::apiBaseUrl() const {
    if (const auto first = primary())
        return first->apiBaseUrl;
    return std::nullopt;
}

std::optional<QString> OnlineSupportService::wsBaseUrl() const {
    if (const auto first = primary())
        return first->wsBaseUrl;
    return std::nullopt;
}

QString OnlineSupportService::toString() const {
    // One value serves both flags: they say that a first entry exists, not that its addresses are
    // filled in.
    const QString has = boolText(primary().has_value());
    return QStringLiteral("OnlineSupportService(configs: ") + QString::number(m_configs.size()) +
           QStringLiteral(", hasApiConfig: ") + has + QStringLiteral(", hasWebSocketConfig: ") +
           has + u')';
}

} // namespace norvane::panel
