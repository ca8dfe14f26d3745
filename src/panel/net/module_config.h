#pragma once

#include "foundation/records/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace norvane::panel {

using foundation::Json;
using Millis = std::chrono::milliseconds;

// Enumerations the panel configuration shares; text form "Enumeration.member".
enum class BackendKind { xboard };
enum class RemoteConfigStatus { success, error };
enum class ConfigAccessorState { uninitialized, loading, ready, error };
enum class ValidationErrorType { missingField, invalidType, invalidFormat };
enum class CacheLoadStatus { success, notFound, decryptFailed, expired, versionIncompatible };

[[nodiscard]] QString toText(RemoteConfigStatus status);
[[nodiscard]] QString toText(ConfigAccessorState state);
[[nodiscard]] QString toText(ValidationErrorType type);
[[nodiscard]] QString toText(CacheLoadStatus status);

struct RemoteConfigSource {
    QString name;
    QString url;
    std::optional<QMap<QString, QString>> headers{};
    std::optional<Millis> timeout{};        // the settings' time-out applies when absent
    std::optional<QString> encryptionKey{}; // Base64 of the 32-byte envelope key; a secret

    bool operator==(const RemoteConfigSource&) const = default;
};

struct RemoteConfigSettings {
    QList<RemoteConfigSource> sources;
    int maxRetries = 3;
    Millis timeout = std::chrono::seconds(10);
    Millis retryDelay = std::chrono::seconds(2);

    [[nodiscard]] QStringList validate() const;
    [[nodiscard]] bool isValid() const;
    bool operator==(const RemoteConfigSettings&) const = default;
};

struct SubscriptionSettings {
    bool preferEncrypt = false;

    [[nodiscard]] QString toString() const;
    bool operator==(const SubscriptionSettings&) const = default;
};

struct LoggerConfig {
    bool enabled = true;
    QString level = QStringLiteral("info");
    QString prefix = QStringLiteral("[XBoard]");

    [[nodiscard]] QStringList validate() const;
    [[nodiscard]] bool isValid() const;
    // Reports the level ("Logger配置：" + level) at debug level.
    void log() const;
    bool operator==(const LoggerConfig&) const = default;
};

// The panel module configuration: the `xboard` section of the configuration asset.
struct ConfigSettings {
    QString provider = QStringLiteral("Norvane");
    RemoteConfigSettings remoteConfig;
    SubscriptionSettings subscription;
    LoggerConfig log;

    // Reads the asset's snake_case form; absent keys take their defaults, a key of the wrong
    // type throws DecodeError.
    [[nodiscard]] static ConfigSettings read(const Json& section);
    // The camelCase form the module writes (not read back).
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QStringList validate() const;
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const ConfigSettings&) const = default;
};

} // namespace norvane::panel
