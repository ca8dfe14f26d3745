/*
 * These tests cover how the configuration is stored and how older data is brought up to date. The
 * preferences work on a test store whose availability and writes can be made to fail, and results
 * are often checked by reopening the file, so that values held only in memory cannot pass. The
 * migrations receive a callback that adopts the new configuration; recording its argument shows
 * whether memory changed. The order they keep is to save first, then adopt, and after that to
 * clear the old key or set the flag.
 */
#include "core/prefs/config_migrations.h"
#include "core/prefs/core_preferences.h"
#include "support/log_capture.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <gtest/gtest.h>

using namespace norvane::core;
using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::errorOf;
using norvane::test::LogCapture;
using norvane::test::TestPreferences;

namespace {

// IPv6 is off so that switching it on is visible, and port 7999 differs from the 7111 used for
// legacy data, so a test can tell which patch won.
Config sampleConfig() {
    Config config;
    Profile profile;
    profile.id = QStringLiteral("1700000000000");
    profile.label = QStringLiteral("Work");
    config.profiles = {profile};
    config.currentProfileId = profile.id;
    config.patchTolvekConfig.ipv6 = false;
    config.patchTolvekConfig.mixedPort = 7999;
    return config;
}

struct Fixture {
    // Declared first because the preferences below are built from its store, and members are
    // initialised in declaration order.
    TestPreferences t;
    CorePreferences prefs{t.store()};
    // Stays empty until a migration calls the callback, which separates "not adopted" from
    // "adopted unchanged".
    std::optional<Config> adopted;
    AdoptConfig adopt() {
        // The callback captures this, so it must not outlive the fixture.
        return [this](const Config& config) { adopted = config; };
    }
    // What a fresh process would load from the file.
    std::optional<Config> loadAfterRestart() {
        // The reopened store and the new preferences object share no cached values with the
        // fixture. The cipher is the same one, as the sealed text has to be opened again.
        TestPreferences& tp = t;
        auto kv = tp.reopened();
        auto store = std::make_shared<PreferencesStore>(
            [kv]() -> QCoro::Task<std::shared_ptr<KeyValueStore>> { co_return kv; }, tp.cipher,
            tp.recorder());
        CorePreferences fresh(store);
        return await(fresh.loadConfig());
    }
};

} // namespace

TEST(CorePreferencesTest, TheConfigIsStoredSealedUnderItsNameAndLoadsBack) {
    Fixture f;
    const Config config = sampleConfig();
    EXPECT_TRUE(await(f.prefs.saveConfig(config)));
    const auto stored = f.t.kv->getString(QStringLiteral("config"));
    ASSERT_TRUE(stored.has_value());
    // The stored text starts as a versioned envelope with a salt, so the configuration is not in
    // the file as plain JSON.
    EXPECT_TRUE(stored->startsWith(QLatin1String(R"({"v":1,"salt":")")));
    // The entry's name is passed to the cipher along with the text, and it has to match the name
    // under which the entry was sealed.
    EXPECT_EQ(await(f.t.cipher->decrypt(*stored, QStringLiteral("config"))),
              QString::fromStdString(config.toJson().dump()));
    EXPECT_EQ(f.loadAfterRestart(), config);
}

TEST(CorePreferencesTest, ADamagedConfigIsQuarantinedAndTheFirstBadCopyIsKept) {
    Fixture f;
    // Both texts decrypt and parse as JSON but have the wrong shape: a list instead of an object,
    // and a number where profiles belong. That is why both are reported as schema errors.
    const QString array = f.t.sealed(QStringLiteral("config"), QStringLiteral("[]"));
    const QString wrongType =
        f.t.sealed(QStringLiteral("config"), QStringLiteral(R"({"profiles":5})"));
    for (const QString& damaged : {array, wrongType}) {
        ASSERT_TRUE(await(f.t.kv->setString(QStringLiteral("config"), damaged)));
        EXPECT_EQ(await(f.prefs.loadConfig()), std::nullopt);
        // The damaged entry is removed from its key, so the next load does not meet it again.
        EXPECT_FALSE(f.t.kv->containsKey(QStringLiteral("config")));
    }
    // The second bad copy must not replace the first, so after both rounds the kept entry is still
    // the sealed list.
    EXPECT_EQ(f.t.kv->getString(QStringLiteral("config.corrupt")), array);
    EXPECT_EQ(f.t.quarantines,
              (QStringList{preference_codes::invalidSchema, preference_codes::invalidSchema}));
}

TEST(CorePreferencesTest, TheLegacyPatchIsReadPlainAndQuarantinedWhenNotJson) {
    Fixture f;
    TolvekConfig legacy;
    legacy.mixedPort = 7111;
    // The legacy entry is written as plain JSON, without the cipher, because that is the form the
    // loader expects under this key.
    ASSERT_TRUE(await(f.t.kv->setString(QStringLiteral("tolvek_config"),
                                        QString::fromStdString(toJson(legacy).dump()))));
    EXPECT_EQ(await(f.prefs.loadTolvekConfig()), legacy);

    // Bare words without quotes are not valid JSON, so this is reported as a JSON error and not as
    // a schema error.
    ASSERT_TRUE(
        await(f.t.kv->setString(QStringLiteral("tolvek_config"), QStringLiteral("mixed-port"))));
    EXPECT_EQ(await(f.prefs.loadTolvekConfig()), std::nullopt);
    EXPECT_EQ(f.t.quarantines, QStringList{preference_codes::invalidJson});
    EXPECT_EQ(f.t.kv->getString(QStringLiteral("tolvek_config.corrupt")),
              QLatin1String("mixed-port"));
}

TEST(CorePreferencesTest, AnUnavailableStoreLoadsNothingAndSavesNothing) {
    Fixture f;
    // The switch is set after the preferences were built and still takes effect, so the store is
    // opened on use and not in the constructor.
    f.t.storeUnavailable = true;
    EXPECT_FALSE(await(f.prefs.isStoreAvailable()));
    EXPECT_EQ(await(f.prefs.loadConfig()), std::nullopt);
    EXPECT_FALSE(await(f.prefs.saveConfig(sampleConfig())));
    // An unreadable flag is reported as absent, not as false, so a caller can tell "unknown" from
    // "not migrated".
    EXPECT_EQ(await(f.prefs.readMigrationFlag()), std::nullopt);
    EXPECT_FALSE(await(f.prefs.setIpv6Migrated()));
    EXPECT_NO_THROW(await(f.prefs.clearTolvekConfig()));
}

TEST(ConfigMigrationTest, AFreshInstallOnlySwitchesIpv6OnOnce) {
    Fixture f;
    const Config config = sampleConfig();
    // There is no legacy key, so this migration has nothing to move and must not call the
    // callback.
    await(migrateOldData(f.adopt(), config, f.prefs));
    EXPECT_FALSE(f.adopted.has_value());

    await(migrateIpv6Enabled(f.adopt(), config, f.prefs));
    ASSERT_TRUE(f.adopted.has_value());
    // The expected value is a copy with one field changed, so any other change made by the
    // migration would show.
    Config expected = config;
    expected.patchTolvekConfig.ipv6 = true;
    EXPECT_EQ(*f.adopted, expected);
    EXPECT_EQ(f.loadAfterRestart(), expected);
    EXPECT_EQ(await(f.prefs.readMigrationFlag()), true);

    // Once flagged, the user's choice stands, even false.
    f.adopted.reset();
    await(migrateIpv6Enabled(f.adopt(), config, f.prefs));
    EXPECT_FALSE(f.adopted.has_value());
}

TEST(ConfigMigrationTest, ALegacyPatchMovesIntoTheSavedConfigAndItsKeyGoes) {
    Fixture f;
    TolvekConfig legacy;
    legacy.mixedPort = 7111;
    ASSERT_TRUE(await(f.t.kv->setString(QStringLiteral("tolvek_config"),
                                        QString::fromStdString(toJson(legacy).dump()))));
    // The legacy patch replaces the whole patch in the configuration, not just its port, while the
    // profiles are kept.
    await(migrateOldData(f.adopt(), sampleConfig(), f.prefs));
    ASSERT_TRUE(f.adopted.has_value());
    EXPECT_EQ(f.adopted->patchTolvekConfig, legacy);
    EXPECT_EQ(f.adopted->profiles, sampleConfig().profiles);
    // What was adopted in memory must equal what a restart would load.
    EXPECT_EQ(f.loadAfterRestart(), f.adopted);
    EXPECT_FALSE(f.t.kv->containsKey(QStringLiteral("tolvek_config")));
}

TEST(ConfigMigrationTest, AFailedSaveLeavesMemoryAndTheLegacyKeyUntouched) {
    struct Case {
        const char* name;
        bool legacy;
        QString code;
    };
    const Case cases[] = {{"legacy patch", true, migration_codes::saveFailed},
                          {"ipv6", false, migration_codes::ipv6SaveFailed}};
    for (const auto& c : cases) {
        Fixture f;
        if (c.legacy) {
            // The entry has to be stored before writes are made to fail, or there would be nothing
            // to migrate.
            ASSERT_TRUE(
                await(f.t.kv->setString(QStringLiteral("tolvek_config"), QStringLiteral("{}"))));
        }
        f.t.ops->failWrites = true;
        const auto error = c.legacy
                               ? errorOf(migrateOldData(f.adopt(), sampleConfig(), f.prefs))
                               : errorOf(migrateIpv6Enabled(f.adopt(), sampleConfig(), f.prefs));
        EXPECT_EQ(errorCode(error), c.code) << c.name;
        EXPECT_TRUE(describeError(error).startsWith(QLatin1String("ConfigMigrationException(")))
            << c.name;
        // Nothing is adopted when the save fails, so memory cannot run ahead of the disk.
        EXPECT_FALSE(f.adopted.has_value()) << c.name;
        f.t.ops->failWrites = false;
        // The legacy key must survive in the row that had one, since it still holds the sole
        // stored copy of that patch; the ipv6 row never had it.
        EXPECT_EQ(f.t.reopened()->containsKey(QStringLiteral("tolvek_config")), c.legacy) << c.name;
    }
}

TEST(ConfigMigrationTest, FailingToClearTheLegacyKeyOrWriteTheFlagOnlyWarns) {
    Fixture f;
    ASSERT_TRUE(await(f.t.kv->setString(QStringLiteral("tolvek_config"), QStringLiteral("{}"))));
    LogCapture log;
    // The allowance is set after the legacy entry was stored, so its single write is left for the
    // migration.
    f.t.ops->allowedWrites = 1; // the configuration saves, the removal does not
    await(migrateOldData(f.adopt(), sampleConfig(), f.prefs));
    EXPECT_TRUE(f.adopted.has_value());
    EXPECT_TRUE(
        log.contains(QStringLiteral("[APP] migrateOldData: clearTolvekConfig failed (harmless")));
    // The key is still on disk, so a later start finds it and can migrate again.
    EXPECT_TRUE(f.t.reopened()->containsKey(QStringLiteral("tolvek_config")));

    f.adopted.reset();
    f.t.ops->allowedWrites = 1; // the configuration saves, the flag does not reach the disk
    await(migrateIpv6Enabled(f.adopt(), sampleConfig(), f.prefs));
    EXPECT_TRUE(f.adopted.has_value());
    // The flag is missing from the file, so after a restart the IPv6 step would run once more.
    EXPECT_FALSE(f.t.reopened()->containsKey(QStringLiteral("migration_ipv6_enabled_v1")));
}
