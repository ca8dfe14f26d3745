#include "panel/net/module_config.h"

#include "foundation/log/tagged_logger.h"

#include <QUrl>

namespace norvane::panel {

using foundation::DecodeError;

QString toText(RemoteConfigStatus status) {
    return status == RemoteConfigStatus::success ? QStringLiteral("RemoteConfigStatus.success")
                                                 : QStringLiteral("RemoteConfigStatus.error");
}

QString toText(ConfigAccessorState state) {
    static const char* names[] = {"uninitialized", "loading", "ready", "error"};
    return QStringLiteral("ConfigAccessorState.") + QLatin1String(names[static_cast<int>(state)]);
}

QString toText(ValidationErrorType type) {
    static const char* names[] = {"missingField", "invalidType", "invalidFormat"};
    return QStringLiteral("ValidationErrorType.") + QLatin1String(names[static_cast<int>(type)]);
}

QString toText(CacheLoadStatus status) {
    static const char* names[] = {"success", "notFound", "decryptFailed", "expired",
                                  "versionIncompatible"};
    return QStringLiteral("CacheLoadStatus.") + QLatin1String(names[static_cast<int>(status)]);
}

namespace {

const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

const Json& objectAt(const Json& object, const char* key, const Json& empty) {
    const Json* value = member(object, key);
    if (!value)
        return empty;
    if (!value->is_object())
        throw DecodeError(QStringLiteral("expected a map"), QString::fromLatin1(key));
    return *value;
}

QString textAt(const Json& object, const char* key, const QString& fallback) {
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw DecodeError(QStringLiteral("expected a text"), QString::fromLatin1(key));
    return QString::fromStdString(value->get<std::string>());
}

bool flagAt(const Json& object, const char* key, bool fallback) {
    const Json* value = member(object, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        throw DecodeError(QStringLiteral("expected a flag"), QString::fromLatin1(key));
    return value->get<bool>();
}

std::optional<qint64> integerAt(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number_integer())
        throw DecodeError(QStringLiteral("expected an integer"), QString::fromLatin1(key));
    return value->get<qint64>();
}

RemoteConfigSource readSource(const Json& item) {
    if (!item.is_object())
        throw DecodeError(QStringLiteral("expected a map"));
    RemoteConfigSource source;
    source.name = textAt(item, "name", {});
    source.url = textAt(item, "url", {});
    static const Json empty = Json::object();
    if (member(item, "headers")) {
        QMap<QString, QString> headers;
        for (const auto& [key, value] : objectAt(item, "headers", empty).items())
            headers.insert(QString::fromStdString(key),
                           value.is_string() ? QString::fromStdString(value.get<std::string>())
                                             : QString::fromStdString(value.dump()));
        source.headers = headers;
    }
    if (const auto seconds = integerAt(item, "timeout_seconds"))
        source.timeout = std::chrono::seconds(*seconds);
    if (member(item, "encryption_key"))
        source.encryptionKey = textAt(item, "encryption_key", {});
    return source;
}

QString sourceUrlFinding(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return QStringLiteral("Invalid URL: ") + url;
    if (parsed.isRelative() || parsed.host().isEmpty())
        return QStringLiteral("Invalid URL format: ") + url;
    if (parsed.scheme() != u"https")
        return QStringLiteral("Source URL must use https: ") + url;
    return {};
}

bool knownLevel(const QString& level) {
    static const QStringList levels{QStringLiteral("debug"), QStringLiteral("info"),
                                    QStringLiteral("warning"), QStringLiteral("error")};
    return levels.contains(level.toLower());
}

qint64 wholeSeconds(Millis duration) {
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

} // namespace

QStringList RemoteConfigSettings::validate() const {
    QStringList findings;
    if (sources.isEmpty())
        findings << QStringLiteral("Remote config sources cannot be empty");
    if (maxRetries < 1)
        findings << QStringLiteral("Max retries must be greater than 0");
    if (wholeSeconds(timeout) < 1)
        findings << QStringLiteral("Timeout must be greater than 0");
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString prefix = QStringLiteral("sources[%1]: ").arg(i);
        const RemoteConfigSource& source = sources[i];
        if (source.name.isEmpty())
            findings << prefix + QStringLiteral("Source name cannot be empty");
        if (source.url.isEmpty()) {
            findings << prefix + QStringLiteral("Source URL cannot be empty");
            continue;
        }
        if (const QString finding = sourceUrlFinding(source.url); !finding.isEmpty())
            findings << prefix + finding;
    }
    return findings;
}

bool RemoteConfigSettings::isValid() const {
    return !sources.isEmpty() && maxRetries >= 1 && wholeSeconds(timeout) >= 1 &&
           retryDelay >= Millis::zero();
}

QString SubscriptionSettings::toString() const {
    const QString flag = preferEncrypt ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("SubscriptionSettings(preferEncrypt: ") + flag +
           QStringLiteral(", enableRace: ") + flag + u')';
}

QStringList LoggerConfig::validate() const {
    QStringList findings;
    if (!knownLevel(level))
        findings << QStringLiteral("Invalid log level: ") + level;
    if (prefix.isEmpty())
        findings << QStringLiteral("Log prefix cannot be empty");
    return findings;
}

bool LoggerConfig::isValid() const {
    return knownLevel(level) && !prefix.isEmpty();
}

void LoggerConfig::log() const {
    foundation::TaggedLogger(QStringLiteral("module_initializer"))
        .debug(QStringLiteral("Logger配置：") + level);
}

ConfigSettings ConfigSettings::read(const Json& section) {
    static const Json empty = Json::object();
    if (!section.is_object())
        throw DecodeError(QStringLiteral("expected a map"), QStringLiteral("xboard"));
    ConfigSettings settings;
    try {
        settings.provider = textAt(section, "provider", settings.provider);
        const Json& remote = objectAt(section, "remote_config", empty);
        if (const Json* sources = member(remote, "sources")) {
            if (!sources->is_array())
                throw DecodeError(QStringLiteral("expected a list"),
                                  QStringLiteral("remote_config.sources"));
            for (const Json& item : *sources)
                settings.remoteConfig.sources << readSource(item);
        }
        if (const auto retries = integerAt(remote, "max_retries"))
            settings.remoteConfig.maxRetries = static_cast<int>(*retries);
        if (const auto seconds = integerAt(remote, "timeout_seconds"))
            settings.remoteConfig.timeout = std::chrono::seconds(*seconds);
        if (const auto seconds = integerAt(remote, "retry_delay_seconds"))
            settings.remoteConfig.retryDelay = std::chrono::seconds(*seconds);
        settings.subscription.preferEncrypt =
            flagAt(objectAt(section, "subscription", empty), "prefer_encrypt", false);
        const Json& log = objectAt(section, "log", empty);
        settings.log.enabled = flagAt(log, "enabled", settings.log.enabled);
        settings.log.level = textAt(log, "level", settings.log.level);
        settings.log.prefix = textAt(log, "prefix", settings.log.prefix);
    } catch (const DecodeError& error) {
        throw error.under(QStringLiteral("xboard"));
    }
    return settings;
}

Json ConfigSettings::toJson() const {
    Json sources = Json::array();
    for (const RemoteConfigSource& source : remoteConfig.sources) {
        Json item{{"name", source.name.toStdString()}, {"url", source.url.toStdString()}};
        if (source.headers) {
            Json headers = Json::object();
            for (auto it = source.headers->cbegin(); it != source.headers->cend(); ++it)
                headers[it.key().toStdString()] = it.value().toStdString();
            item["headers"] = headers;
        }
        if (source.timeout)
            item["timeoutSeconds"] = wholeSeconds(*source.timeout);
        if (source.encryptionKey)
            item["encryptionKey"] = source.encryptionKey->toStdString();
        sources.push_back(std::move(item));
    }
    return Json{{"currentProvider", provider.toStdString()},
                {"remoteConfig",
                 {{"sources", sources},
                  {"maxRetries", remoteConfig.maxRetries},
                  {"timeoutSeconds", wholeSeconds(remoteConfig.timeout)},
                  {"retryDelaySeconds", wholeSeconds(remoteConfig.retryDelay)}}},
                {"subscription", {{"preferEncrypt", subscription.preferEncrypt}}},
                {"log",
                 {{"enabled", log.enabled},
                  {"level", log.level.toStdString()},
                  {"prefix", log.prefix.toStdString()}}}};
}

QStringList ConfigSettings::validate() const {
    return remoteConfig.validate() + log.validate();
}

bool ConfigSettings::isValid() const {
    return remoteConfig.isValid() && log.isValid();
}

QString ConfigSettings::toString() const {
    return QStringLiteral("ConfigSettings(provider: ") + provider +
           QStringLiteral(", subscription: ") + subscription.toString() + u')';
}

} // namespace norvane::panel
