#include "panel/net/config_cache_service.h"

#include "panel/net/shared_prefs_storage.h"

namespace norvane::panel {

using foundation::FormatError;

namespace {

QString isoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime parseIso(const Json& value) {
    if (!value.is_string())
        throw FormatError(QStringLiteral("time is not a text"));
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!time.isValid())
        throw FormatError(QStringLiteral("time is not ISO-8601"));
    return time.toUTC();
}

const QString key() {
    return QString::fromLatin1(ConfigCacheService::storageKey);
}

} // namespace

Json CacheMetadata::toJson() const {
    return Json{{"schemaVersion", schemaVersion},
                {"issuedAt", isoUtc(issuedAt).toStdString()},
                {"expiresAt", isoUtc(expiresAt).toStdString()},
                {"sourceDigest", sourceDigest.toStdString()}};
}

CacheMetadata CacheMetadata::fromJson(const Json& json) {
    const auto version = json.find("schemaVersion");
    if (version == json.end() || !version->is_number_integer())
        throw FormatError(QStringLiteral("schemaVersion is not an integer"));
    const auto digest = json.find("sourceDigest");
    if (digest == json.end() || !digest->is_string())
        throw FormatError(QStringLiteral("sourceDigest is not a text"));
    CacheMetadata metadata;
    metadata.schemaVersion = version->get<int>();
    metadata.issuedAt = parseIso(json.value("issuedAt", Json()));
    metadata.expiresAt = parseIso(json.value("expiresAt", Json()));
    metadata.sourceDigest = QString::fromStdString(digest->get<std::string>());
    return metadata;
}

QString CacheMetadata::digestOf(const Json& document) {
    return QString::fromLatin1(
        foundation::sha256(QByteArray::fromStdString(document.dump())).toHex());
}

ConfigCacheService::ConfigCacheService(Options options) : m_options(std::move(options)) {}

QCoro::Task<CacheSaveResult> ConfigCacheService::save(Json document, CacheMetadata metadata) {
    try {
        const Json record{{"config", document}, {"metadata", metadata.toJson()}};
        const QByteArray plaintext = QByteArray::fromStdString(record.dump());
        const QByteArray iv = m_options.random(foundation::aesCbcBlockLength);
        const QByteArray sealed = iv + foundation::encryptAes256Cbc(m_options.key(), iv, plaintext);
        auto opening = m_options.store();
        SharedPrefsStorage storage(co_await std::move(opening));
        auto writing = storage.writeString(key(), QString::fromLatin1(sealed.toBase64()));
        const StorageResult<bool> written = co_await std::move(writing);
        if (written.isFailure())
            throw written.exception();
        if (!written.data())
            throw foundation::StateError(QStringLiteral("the preferences file was not written"));
        m_log.info(QStringLiteral("[Cache] 远程配置已加密缓存到本地"));
        co_return CacheSaveResult{true, std::nullopt};
    } catch (...) {
        m_log.warning(QStringLiteral("[Cache] 缓存保存失败: ") +
                      foundation::describeError(std::current_exception()));
    }
    co_return CacheSaveResult{false, QStringLiteral("XB_CACHE_SAVE_FAILED")};
}

QCoro::Task<CacheLoadResult> ConfigCacheService::load() {
    CacheLoadResult result;
    std::optional<QString> stored;
    try {
        auto opening = m_options.store();
        SharedPrefsStorage storage(co_await std::move(opening));
        auto reading = storage.readString(key());
        const StorageResult<std::optional<QString>> read = co_await std::move(reading);
        if (read.isFailure())
            throw read.exception();
        stored = read.data();
    } catch (...) {
        m_log.warning(QStringLiteral("[Cache] 读取本地缓存失败: ") +
                      foundation::describeError(std::current_exception()));
        result.status = CacheLoadStatus::decryptFailed;
        co_return result;
    }
    if (!stored || stored->isEmpty()) {
        result.status = CacheLoadStatus::notFound;
        co_return result;
    }

    Json record;
    bool damaged = false;
    try {
        const QByteArray bytes = QByteArray::fromBase64(stored->toLatin1());
        if (bytes.size() < foundation::aesCbcBlockLength)
            throw FormatError(QStringLiteral("cached record is too short"));
        const QByteArray plaintext =
            foundation::decryptAes256Cbc(m_options.key(), bytes.left(foundation::aesCbcBlockLength),
                                         bytes.mid(foundation::aesCbcBlockLength));
        record = Json::parse(foundation::decodeUtf8Strict(plaintext).toStdString());
        if (!record.is_object())
            throw FormatError(QStringLiteral("cached record is not a JSON object"));
    } catch (...) {
        m_log.warning(QStringLiteral("[Cache] 缓存加载/解密失败，将清除损坏的缓存: ") +
                      foundation::describeError(std::current_exception()));
        damaged = true;
    }
    if (!damaged && (!record.contains("config") || !record["config"].is_object() ||
                     !record.contains("metadata") || !record["metadata"].is_object())) {
        m_log.warning(QStringLiteral("[Cache] 缓存记录结构不完整，视为损坏"));
        damaged = true;
    }
    CacheMetadata metadata;
    if (!damaged) {
        try {
            metadata = CacheMetadata::fromJson(record["metadata"]);
        } catch (...) {
            m_log.warning(QStringLiteral("[Cache] 缓存元数据解析失败: ") +
                          foundation::describeError(std::current_exception()));
            damaged = true;
        }
    }
    if (damaged) {
        auto clearing = clear();
        co_await std::move(clearing);
        result.status = CacheLoadStatus::decryptFailed;
        co_return result;
    }
    if (metadata.schemaVersion != supportedSchemaVersion) {
        m_log.warning(
            QStringLiteral("[Cache] 缓存 schema 版本(%1)与当前支持范围不兼容，不作为活动配置")
                .arg(metadata.schemaVersion));
        result.status = CacheLoadStatus::versionIncompatible;
        co_return result;
    }
    if (clock().now().toUTC() > metadata.expiresAt) {
        m_log.warning(QStringLiteral("[Cache] 缓存已过期（expiresAt=") +
                      isoUtc(metadata.expiresAt) + QStringLiteral("），不作为活动配置"));
        result.status = CacheLoadStatus::expired;
        co_return result;
    }
    m_log.info(QStringLiteral("[Cache] 加载本地加密缓存成功（issuedAt=") +
               isoUtc(metadata.issuedAt) + QStringLiteral("）"));
    result.config = record["config"];
    result.metadata = metadata;
    result.status = CacheLoadStatus::success;
    co_return result;
}

QCoro::Task<> ConfigCacheService::clear() {
    try {
        auto opening = m_options.store();
        SharedPrefsStorage storage(co_await std::move(opening));
        auto removing = storage.remove(key());
        const StorageResult<bool> removed = co_await std::move(removing);
        if (removed.isFailure())
            throw removed.exception();
        m_log.info(QStringLiteral("[Cache] 本地缓存已清除"));
    } catch (...) {
        m_log.warning(QStringLiteral("[Cache] 缓存清除失败: ") +
                      foundation::describeError(std::current_exception()));
    }
}

} // namespace norvane::panel
