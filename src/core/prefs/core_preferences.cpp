/*
 * Maps the core's configuration, its legacy patch and the migration flag onto keys of the
 * preferences store. The methods mostly hand back the store's own task, so its answers and errors
 * reach the caller unchanged. The process-wide instance is built on first use and reports
 * quarantined values through a recorder kept apart from it, which may therefore be set before or
 * after the instance exists.
 */
#include "core/prefs/core_preferences.h"

#include "foundation/log/app_logger.h"
#include "foundation/protection/data_protection_service.h"

namespace norvane::core {

namespace {

const QString configKey = QString::fromLatin1(CorePreferences::configKey);
const QString legacyKey = QString::fromLatin1(CorePreferences::legacyKey);
const QString ipv6Key = QString::fromLatin1(CorePreferences::ipv6MigrationKey);

// A function-local static is built on first use, so the recorder can be set however early in
// start-up.
foundation::PreferencesStore::QuarantineRecorder& quarantineRecorder() {
    static foundation::PreferencesStore::QuarantineRecorder recorder;
    return recorder;
}

// The code is taken by value so that it lives in the coroutine frame while the recorder is
// awaited.
QCoro::Task<void> recordQuarantine(QString code) {
    if (const auto& recorder = quarantineRecorder()) {
        QCoro::Task<void> recording = recorder(code);
        co_await std::move(recording);
        co_return;
    }
    foundation::AppLogger::log(QStringLiteral("CorePreferences: quarantined a stored value (") +
                                   code + u')',
                               foundation::LogLevel::warning);
}

} // namespace

CorePreferences::CorePreferences(std::shared_ptr<foundation::PreferencesStore> store)
    : m_store(std::move(store)) {}

QCoro::Task<bool> CorePreferences::saveConfig(Config config) {
    // The same pair of keys is passed when loading; change both places together, or stored
    // configurations can no longer be read back.
    QCoro::Task<bool> saving =
        m_store->saveSealed(configKey, configKey, QString::fromStdString(config.toJson().dump()));
    co_return co_await std::move(saving);
}

QCoro::Task<bool> CorePreferences::isStoreAvailable() {
    return m_store->isStoreAvailable();
}

QCoro::Task<std::optional<Config>> CorePreferences::loadConfig() {
    return m_store->readCached<Config>(
        configKey, configKey, [](const Json& json) { return Config::fromJsonCompat(json); });
}

QCoro::Task<std::optional<TolvekConfig>> CorePreferences::loadTolvekConfig() {
    // The empty second argument stands where loadConfig passes its key, since this record is plain
    // and not sealed.
    return m_store->readCached<TolvekConfig>(legacyKey, std::nullopt, [](const Json& json) {
        return foundation::fromJson<TolvekConfig>(json);
    });
}

QCoro::Task<std::optional<bool>> CorePreferences::readMigrationFlag() {
    return m_store->readBool(ipv6Key);
}

QCoro::Task<bool> CorePreferences::setIpv6Migrated() {
    return m_store->writeBool(ipv6Key, true);
}

QCoro::Task<void> CorePreferences::clearTolvekConfig() {
    // An unavailable store ends the call without an error, so returning normally does not prove
    // that the key is gone.
    if (!co_await m_store->isStoreAvailable())
        co_return;
    QCoro::Task<bool> removing = m_store->remove(legacyKey);
    // A refusal is raised, not returned, because the migration's tolerated last step notices only
    // exceptions and would miss a false answer.
    if (!co_await std::move(removing))
        throw PreferencesWriteError(QStringLiteral("the preferences store did not remove ") +
                                    legacyKey);
}

CorePreferences& CorePreferences::instance() {
    // The lambda reaches the recorder through recordQuarantine at each report, so replacing the
    // recorder later takes effect without rebuilding the store.
    static CorePreferences preferences(std::make_shared<foundation::PreferencesStore>(
        foundation::sharedKeyValueStore(),
        std::make_shared<foundation::PreferenceEnvelopeCipher>(
            foundation::DataProtectionService::instance()),
        [](QString code) { return recordQuarantine(std::move(code)); }));
    return preferences;
}

void CorePreferences::setQuarantineRecorder(
    foundation::PreferencesStore::QuarantineRecorder recorder) {
    // Setting an empty function brings back the logged warning.
    quarantineRecorder() = std::move(recorder);
}

QCoro::Task<bool> saveConfig(Config config) {
    return CorePreferences::instance().saveConfig(std::move(config));
}

} // namespace norvane::core
