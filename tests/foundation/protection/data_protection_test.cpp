/*
 * Follows the data-protection seed through its life: created on first use, kept in the keychain or
 * else in an encrypted fallback file, read back, moved, refused when damaged and forgotten.
 * DataProtectionService asks a SeedVault, which works with the fake keychain and a
 * SeedFallbackStore whose envelope is bound to a device identity. The tests switch failures on in
 * the fake keychain and build a new service for each simulated start, so what carries over is the
 * keychain's items and the file on disk. The last two tests cover how the device identity itself
 * is obtained.
 */
#include "foundation/files/damaged_file.h"
#include "foundation/protection/data_protection_service.h"
#include "foundation/protection/protection_constants.h"
#include "support/fake_command_runner.h"
#include "support/fake_secure_store.h"
#include "support/task_driver.h"
#include "support/test_protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::FakeCommandRunner;
using norvane::test::FakeSecureStore;
using norvane::test::TaskProbe;
using FixedIdentity = norvane::test::FixedDeviceIdentity;

namespace {

const QString item = QString::fromLatin1(protection::seedItemKey);

// The directory is taken by value so that the coroutine frame holds its own copy; a reference
// could outlive the string it was given.
QCoro::Task<QString> giveDir(QString dir) {
    co_return dir;
}

// The mask drops the file type and keeps the permission bits. The struct starts zeroed, so a path
// that cannot be examined gives 0, which matches neither 0700 nor 0600.
int modeOf(const QString& path) {
    struct stat st {};
    ::stat(path.toLocal8Bit().constData(), &st);
    return st.st_mode & 0777;
}

QString codeOf(const std::exception_ptr& error) {
    return errorCode(error);
}

class DataProtectionTest : public ::testing::Test {
public:
    // Must stay above vaultDir: members are initialised in declaration order, and vaultDir's
    // initialiser reads tmp.path().
    QTemporaryDir tmp;
    QString vaultDir = tmp.path() + QStringLiteral("/data/vault_fallback");
    std::shared_ptr<FakeSecureStore> keychain = std::make_shared<FakeSecureStore>();
    std::shared_ptr<FixedIdentity> identity = std::make_shared<FixedIdentity>("UUID-A");

    // The lambda copies vaultDir at the time of the call, so a test that changes the directory has
    // to do it before it builds its service. The identity is shared instead, so a later change of
    // its id reaches stores that already exist.
    std::shared_ptr<SeedFallbackStore> fallback(RandomSource random = secureRandomBytes) {
        return std::make_shared<SeedFallbackStore>([dir = vaultDir] { return giveDir(dir); },
                                                   identity, AtomicFileWriter::instance(),
                                                   std::move(random));
    }
    // Each call makes a new vault and service with nothing loaded, while keychain and identity are
    // shared with earlier ones. The random source given here goes to the service; the fallback
    // store keeps its own default.
    DataProtectionService service(RandomSource random = secureRandomBytes) {
        return DataProtectionService(std::make_shared<SeedVault>(keychain, fallback()),
                                     std::move(random));
    }
    QString fallbackFile() const { return vaultDir + u'/' + SeedFallbackStore::fileNameFor(item); }
};

} // namespace

TEST_F(DataProtectionTest, FirstRunCreatesTheSeedInTheKeychainAndLaterRunsReadIt) {
    auto first = service();
    const QByteArray seed = await(first.seed());
    EXPECT_EQ(seed.size(), 32);
    ASSERT_TRUE(keychain->items.contains(item));
    // The keychain holds text, not raw bytes: base64 turns 32 bytes into 11 groups of 4
    // characters, padding included, which makes 44.
    EXPECT_EQ(keychain->items[item].size(), 44);
    EXPECT_FALSE(QFile::exists(fallbackFile()));

    // The second service has no seed in memory, so equal results show that it read the stored one,
    // and that a derived key depends on the seed, the name and the salt alone.
    auto later = service();
    EXPECT_EQ(await(later.seed()), seed);
    EXPECT_EQ(await(later.deriveKey(QStringLiteral("prefs:config"), "salt")),
              await(first.deriveKey(QStringLiteral("prefs:config"), "salt")));
}

TEST_F(DataProtectionTest, AFailingKeychainWriteKeepsTheSeedInThePrivateFallbackFileUntilItWorks) {
    keychain->failWrites = true;
    auto first = service();
    const QByteArray seed = await(first.seed());
    ASSERT_TRUE(QFile::exists(fallbackFile()));
    EXPECT_EQ(modeOf(vaultDir), 0700);
    EXPECT_EQ(modeOf(fallbackFile()), 0600);
    EXPECT_TRUE(keychain->items.isEmpty());

    // The keychain works again and is empty: the next read moves the seed back.
    keychain->failWrites = false;
    // A new service is used because it has to go back to the vault for the seed, and that read is
    // what triggers the move.
    auto next = service();
    EXPECT_EQ(await(next.seed()), seed);
    EXPECT_EQ(keychain->items.value(item), QString::fromLatin1(seed.toBase64()));
    EXPECT_FALSE(QFile::exists(fallbackFile()));
}

TEST_F(DataProtectionTest, AKeychainReadFailureFailsAndNeverReplacesTheSeed) {
    // The item is put in directly rather than through a write, so the count of writes checked
    // below starts at 0.
    keychain->items.insert(item, QString::fromLatin1(QByteArray(32, 'S').toBase64()));
    keychain->failReads = true;
    auto dp = service();
    TaskProbe<QByteArray> probe(dp.seed());
    ASSERT_TRUE(probe.failed());
    EXPECT_EQ(codeOf(probe.error()), data_protection_codes::keychainReadFailed);
    // A failed read does not mean that there is no seed. Creating one here would replace the
    // stored seed and make the values sealed under it unreadable.
    EXPECT_EQ(keychain->writes, 0);
    EXPECT_FALSE(QFile::exists(fallbackFile()));

    keychain->failReads = false; // the failed load is not memoised
    EXPECT_EQ(await(dp.seed()), QByteArray(32, 'S'));
}

TEST_F(DataProtectionTest, AKeychainReadFailureUsesTheFallbackFileWhenThereIsOne) {
    keychain->failWrites = true;
    // With writes failing, the seed ends up in the fallback file. Then the failures are swapped,
    // so the next service can write to the keychain but not read it.
    const QByteArray seed = await(service().seed());
    keychain->failWrites = false;
    keychain->failReads = true;
    EXPECT_EQ(await(service().seed()), seed);
    EXPECT_TRUE(QFile::exists(fallbackFile())); // not moved while the keychain cannot be read
}

// Without any keychain nothing can be hidden from the read, so the first run may create a seed;
// it lives in the fallback file from then on.
TEST_F(DataProtectionTest, ASystemWithoutAKeychainKeepsTheSeedInTheFallbackFile) {
    // This differs from failReads: there a read error with no fallback file is reported, while
    // here a missing keychain lets a new seed be made.
    keychain->unavailable = true;
    const QByteArray seed = await(service().seed());
    ASSERT_TRUE(QFile::exists(fallbackFile()));
    EXPECT_EQ(modeOf(fallbackFile()), 0600);
    // The second service must find the first one's file; a newly made seed would differ.
    EXPECT_EQ(await(service().seed()), seed);
    EXPECT_TRUE(QFile::exists(fallbackFile()));
}

TEST_F(DataProtectionTest, AStoredSeedThatFailsItsCheckIsReportedAndKept) {
    // The first value fails at decoding. The second is valid base64 but decodes to 5 bytes, so the
    // length check has to catch it.
    const std::pair<const char*, const char*> cases[] = {
        {"not*base64!", "stored data-protection seed is not valid base64"},
        {"c2hvcnQ=", "stored data-protection seed has wrong length: expected 32 bytes, got 5"},
    };
    for (const auto& [stored, message] : cases) {
        keychain->items.insert(item, QString::fromLatin1(stored));
        TaskProbe<QByteArray> probe(service().seed());
        ASSERT_TRUE(probe.failed());
        EXPECT_EQ(codeOf(probe.error()), data_protection_codes::seedInvalid);
        EXPECT_EQ(
            describeError(probe.error()),
            QStringLiteral("DataProtectionKeyProviderException(DATA_PROTECTION_SEED_INVALID): ") +
                QLatin1String(message));
        // The damaged value stays in place, as it may be the sole trace of the seed that sealed
        // existing data.
        EXPECT_EQ(keychain->items.value(item), QLatin1String(stored));
    }
}

TEST_F(DataProtectionTest, ASeedThatCannotBeStoredAnywhereIsNeverUsed) {
    keychain->failWrites = true;
    // Directories cannot be created under /proc, so the fallback write fails as well and neither
    // place can hold the seed.
    vaultDir = QStringLiteral("/proc/no-such-place/vault_fallback");
    auto dp = service();
    TaskProbe<QByteArray> probe(dp.deriveKey(QStringLiteral("prefs:config"), {}));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return probe.done(); }));
    // The failure comes out of deriveKey() in place of a key. A key from an unsaved seed would
    // seal values that the next start could not open.
    EXPECT_EQ(codeOf(probe.error()), data_protection_codes::seedPersistFailed);
}

// A fallback file that cannot be opened here is kept aside and a new seed made; the values the
// old seed sealed are then quarantined where they are read.
TEST_F(DataProtectionTest, ADamagedFallbackFileIsMovedAsideAndANewSeedMade) {
    // The rows break the fallback file in three ways: it was sealed for another identity, its text
    // is cut-off JSON, or its path is a directory. The cause names the step that failed:
    // authentication, parsing or reading.
    const struct {
        const char* name;
        std::function<void(DataProtectionTest&)> damage;
        const char* cause;
    } rows[] = {
        {"another machine's", [](DataProtectionTest& t) { t.identity->id = "UUID-B"; },
         "AuthenticationError"},
        {"not an envelope",
         [](DataProtectionTest& t) {
             QFile file(t.fallbackFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("{\"nonce\": ");
         },
         "FormatError"},
        {"a directory",
         [](DataProtectionTest& t) {
             QFile::remove(t.fallbackFile());
             QDir().mkpath(t.fallbackFile());
         },
         "Is a directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row leaves the identity at UUID-B, so it is put back before a new fallback
        // file is sealed.
        identity->id = "UUID-A";
        keychain->failWrites = true;
        const QByteArray before = await(service().seed());
        row.damage(*this);
        // Writes work again from here, so the replacement seed can go into the keychain.
        keychain->failWrites = false;
        TaskProbe<QByteArray> probe(service().seed());
        ASSERT_TRUE(norvane::test::waitUntil([&] { return probe.done(); }));
        ASSERT_FALSE(probe.failed()) << describeError(probe.error()).toStdString();
        EXPECT_NE(probe.get(), before);
        // The expected size is 1 in every round, so taking the list must also empty it; entries
        // from earlier rows would otherwise add up.
        const QList<SetAsideFile> moved = takeSetAsideFiles();
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(moved[0].path, fallbackFile());
        EXPECT_TRUE(moved[0].cause.contains(QLatin1String(row.cause)))
            << moved[0].cause.toStdString();
        // The damaged file must still exist under its new name, because it is kept and not
        // deleted.
        EXPECT_TRUE(QFileInfo::exists(moved[0].aside));
        // Without this the next row would find the replacement seed in the keychain, and no
        // fallback file would be written for it to damage.
        keychain->items.clear();
    }
}

TEST_F(DataProtectionTest, ConcurrentFirstUsesCreateOneSeed) {
    // Held reads keep the first load pending while the second deriveKey() starts, which makes the
    // overlap certain instead of a matter of timing.
    keychain->holdReads = true;
    auto dp = service();
    TaskProbe<QByteArray> a(dp.deriveKey(QStringLiteral("a"), {}));
    TaskProbe<QByteArray> b(dp.deriveKey(QStringLiteral("b"), {}));
    // One pending read for two callers shows that the second joined the load already under way.
    // Two loads could each find an empty keychain and create a different seed.
    EXPECT_EQ(keychain->release(), 1);
    ASSERT_TRUE(a.done() && b.done());
    EXPECT_EQ(keychain->writes, 1);
    // Both keys come from the same seed, so the difference comes from the names.
    EXPECT_NE(a.get(), b.get());
}

TEST_F(DataProtectionTest, ForgettingTheSeedChangesEveryDerivedKey) {
    auto dp = service();
    const QByteArray before = await(dp.deriveKey(QStringLiteral("profile:p1"), {}));
    await(dp.forgetSeed());
    EXPECT_TRUE(keychain->items.isEmpty());
    // The same service is used on both sides, so forgetSeed() has to drop the seed held in memory
    // as well as the stored one; otherwise the key would come out unchanged.
    EXPECT_NE(await(dp.deriveKey(QStringLiteral("profile:p1"), {})), before);
}

// Sealed with a fixed machine id and nonce: the committed bytes pin the envelope format, the
// wrap-key constants and the cipher together.
TEST_F(DataProtectionTest, FallbackEnvelopeMatchesTheCommittedFixture) {
    QFile fixture(QStringLiteral(NORVANE_TEST_DATA_DIR "/protection/fallback_envelope.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Trimming removes a line end after the envelope in the fixture file, which is not part of
    // what encryptSeed() returns.
    const QString expected = QString::fromUtf8(fixture.readAll()).trimmed();
    // countingBytes stands in for the random source, so the nonce and with it the whole envelope
    // are the same on every run.
    auto store = fallback(norvane::test::countingBytes('\x07'));
    const QString seedText = QString::fromLatin1(QByteArray(32, 'S').toBase64());
    EXPECT_EQ(await(store->encryptSeed(seedText)), expected);
    EXPECT_EQ(await(store->decryptSeed(expected)), seedText);
}

TEST_F(DataProtectionTest, FallbackEnvelopeFormatErrorsInOrder) {
    // Several rows break more than one rule to show which check comes first. Version 2 with a
    // numeric nonce reports the version, and a bad ciphertext next to a numeric mac reports the
    // ciphertext. Unexpected field names are listed in sorted order, whatever their order in the
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "vault fallback envelope is not a JSON object"},
        {"not json", "vault fallback envelope is not a JSON object"},
        {R"({"v":1,"nonce":"","mac":"","extra":"","ciphertext":""})",
         "vault fallback envelope has unexpected fields: [ciphertext, extra, mac, nonce, v]"},
        {R"({"v":1,"nonce":""})", "vault fallback envelope has unexpected fields: [nonce, v]"},
        {R"({"v":2,"nonce":1,"ciphertext":"","mac":""})",
         "unsupported vault fallback envelope version: 2"},
        {R"({"v":1,"nonce":1,"ciphertext":"","mac":""})",
         "vault fallback envelope field \"nonce\" must be a base64 string"},
        {R"({"v":1,"nonce":"AAAA","ciphertext":"%%","mac":1})",
         "vault fallback envelope field \"ciphertext\" is not valid base64"},
    };
    auto store = fallback();
    for (const auto& [text, message] : cases) {
        TaskProbe<QString> probe(store->decryptSeed(QString::fromLatin1(text)));
        ASSERT_TRUE(probe.failed()) << text;
        EXPECT_EQ(describeError(probe.error()),
                  QStringLiteral("FormatError(FORMAT_ERROR): ") + QString::fromUtf8(message));
    }
}

TEST(DeviceIdentityTest, PlatformUuidComesFromIoregThroughTheRunner) {
    struct Case {
        const char* name;
        CommandResult result;
        const char* value;   // empty: fails
        const char* message; // of the failure
    };
    // Each result holds the exit code, the output and the error output. The first row puts another
    // quoted property ahead of the wanted one, so the parser must match the name and not take the
    // first quoted value. In the last row the name is present but its value is not a quoted
    // string.
    const Case cases[] = {
        {"found",
         {0,
          QStringLiteral("  | \"IOPlatformSerialNumber\" = \"C02\"\n  | \"IOPlatformUUID\" = "
                         "\"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9\"\n"),
          {}},
         "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
         ""},
        {"exit status",
         {3, {}, QStringLiteral("no such class")},
         "",
         "ioreg failed with exit code 3: no such class"},
        {"missing",
         {0, QStringLiteral("\"IOPlatformUUID\" = <>"), {}},
         "",
         "IOPlatformUUID not found in ioreg output"},
    };
    for (const auto& c : cases) {
        auto runner = std::make_shared<FakeCommandRunner>();
        runner->answer(QStringLiteral("/usr/sbin/ioreg"), {}, c.result);
        IoregDeviceIdentity identity(runner);
        TaskProbe<QByteArray> probe(identity.platformUuid());
        ASSERT_TRUE(norvane::test::waitUntil([&] { return probe.done(); })) << c.name;
        // One command must have been run, with these exact arguments.
        ASSERT_EQ(runner->argumentLists().size(), 1u);
        EXPECT_EQ(runner->argumentLists()[0],
                  (QStringList{QStringLiteral("-rd1"), QStringLiteral("-c"),
                               QStringLiteral("IOPlatformExpertDevice")}));
        if (*c.value) {
            EXPECT_EQ(probe.get(), QByteArray(c.value)) << c.name;
        } else {
            ASSERT_TRUE(probe.failed()) << c.name;
            // The error is rethrown to reach message() alone, without the type and code that
            // describeError() adds in front.
            try {
                std::rethrow_exception(probe.error());
            } catch (const AppError& e) {
                EXPECT_EQ(e.message(), QLatin1String(c.message)) << c.name;
            }
        }
    }
}

TEST(DeviceIdentityTest, MachineIdIsReadAndTrimmed) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/machine-id");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("4c4c4544004b\n");
    // Closing writes out QFile's buffer; before that the reader could see an empty file.
    file.close();
    EXPECT_EQ(await(MachineIdDeviceIdentity(path).platformUuid()), QByteArray("4c4c4544004b"));
    // A missing file must be an error: an empty id would otherwise be taken for this machine's
    // identity.
    EXPECT_ANY_THROW(await(MachineIdDeviceIdentity(path + QStringLiteral("x")).platformUuid()));
}
