#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/prefs/key_value_store.h"
#include "foundation/protection/crypto.h"
#include "panel/net/module_config.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The validity window and digest stored beside the cached remote document.
struct CacheMetadata {
    int schemaVersion = 1;
    QDateTime issuedAt; // UTC
    QDateTime expiresAt;
    QString sourceDigest;

    [[nodiscard]] Json toJson() const;
    // Throws FormatError when a field is missing or of the wrong type.
    [[nodiscard]] static CacheMetadata fromJson(const Json& json);
    // Lower-case hexadecimal SHA-256 of the document's UTF-8 JSON text.
    [[nodiscard]] static QString digestOf(const Json& document);
    bool operator==(const CacheMetadata&) const = default;
};

struct CacheLoadResult {
    std::optional<Json> config;
    std::optional<CacheMetadata> metadata;
    CacheLoadStatus status = CacheLoadStatus::notFound;
};

struct CacheSaveResult {
    bool success = false;
    std::optional<QString> error; // "XB_CACHE_SAVE_FAILED" on failure
};

// The last good remote configuration, sealed with the asset key (AES-256-CBC, Base64 of
// vector + ciphertext) under one preferences key. A record that does not open is removed; an
// expired or incompatible one stays but is not used.
class ConfigCacheService {
public:
    static constexpr const char* storageKey = "xboard_remote_config_cache_v2";
    static constexpr int supportedSchemaVersion = 1;

    struct Options {
        foundation::KeyValueStoreProvider store = foundation::sharedKeyValueStore();
        std::function<QByteArray()> key; // the asset key
        foundation::RandomSource random = foundation::secureRandomBytes;
        foundation::Clock* clock = nullptr;
    };

    explicit ConfigCacheService(Options options);

    [[nodiscard]] QCoro::Task<CacheSaveResult> save(Json document, CacheMetadata metadata);
    [[nodiscard]] QCoro::Task<CacheLoadResult> load();
    [[nodiscard]] QCoro::Task<> clear();

private:
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }

    Options m_options;
    foundation::TaggedLogger m_log{QStringLiteral("config_cache_service")};
};

} // namespace norvane::panel
