/*
 * Checks saved preferences from the sealed envelope up to the typed store on top.
 * PreferenceEnvelopeCipher seals text under a name with a key derived from a keychain seed,
 * KeyValueStore keeps typed values in one private file, and PreferencesStore reads through both,
 * decodes records and moves damaged values aside. TestPreferences and TestProtection supply fresh
 * stores with failures that can be switched on, and reopened() shows what reached the file. Tests
 * await a task to its end or, for overlapping calls, hold it in a TaskProbe and wait with
 * waitUntil.
 */
#include "foundation/files/damaged_file.h"
#include "foundation/prefs/key_value_store.h"
#include "foundation/prefs/preferences_store.h"
#include "foundation/protection/data_protection_service.h"
#include "foundation/protection/preference_envelope_cipher.h"
#include "foundation/protection/protection_constants.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::errorOf;
using norvane::test::TaskProbe;
using norvane::test::TestPreferences;
using norvane::test::TestProtection;
using norvane::test::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

// The committed envelope was sealed from this seed, so changing a byte here makes the fixture
// comparison fail.
const QByteArray fixtureSeed(32, 'S');

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Trimming drops a newline at the end of the file, which the sealed text does not have. A file
// that cannot be read gives a null string, so the comparison with it fails.
QString fixture(const char* name) {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/protection/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// A record decoded from {"name": text}; anything else fails its decoder.
struct Named {
    QString name;
    // Throws when name is missing or is not a string; the row with {"name":5} relies on that to be
    // rejected by the decoder.
    static Named fromJson(const Json& json) {
        return {QString::fromStdString(json.at("name").get<std::string>())};
    }
};

// Counts a call before decoding, so a rejected record counts too. The counter is held by pointer
// and must outlive each read that uses the decoder.
std::function<Named(const Json&)> namedDecoder(int* calls = nullptr) {
    return [calls](const Json& json) {
        if (calls)
            ++*calls;
        return Named::fromJson(json);
    };
}

// Holds each sealing until the test lets it finish, to end sealings out of call order.
class GatedCipher final : public PreferenceEnvelopeCipher {
public:
    using PreferenceEnvelopeCipher::PreferenceEnvelopeCipher;
    // One gate per encrypt call, in call order. The copy stored here shares its state with the one
    // awaited in encrypt, so completing it from a test lets that call go on to seal.
    std::vector<Completer<void>> gates;

    QCoro::Task<QString> encrypt(QString name, QString plaintext) override {
        Completer<void> gate;
        gates.push_back(gate);
        QCoro::Task<void> waiting = gate.wait();
        co_await std::move(waiting);
        QCoro::Task<QString> sealing = PreferenceEnvelopeCipher::encrypt(name, plaintext);
        co_return co_await std::move(sealing);
    }
};

} // namespace

// Sealed with a fixed seed, salt and nonce; the committed envelope pins the format, the
// derivation name and the associated data.
TEST(PreferenceEnvelopeTest, SealsToTheCommittedFixtureAndOpensOnlyUnderItsName) {
    TestProtection dp(fixtureSeed);
    PreferenceEnvelopeCipher cipher(*dp.service, norvane::test::countingBytes('\x01'));
    const QString expected = fixture("preference_envelope.json");
    const QString plain = QStringLiteral(R"({"appSetting":{"locale":"en"}})");
    EXPECT_EQ(await(cipher.encrypt(QStringLiteral("config"), plain)), expected);
    EXPECT_EQ(await(cipher.decrypt(expected, QStringLiteral("config"))), plain);
    // The name takes part in the sealing, so an envelope copied to another key, here from config
    // to xboard:config, does not open there.
    EXPECT_EQ(
        describeError(errorOf(cipher.decrypt(expected, QStringLiteral("xboard:config")))),
        QLatin1String("AuthenticationError(AUTHENTICATION_FAILED): authentication tag mismatch"));

    const QString empty = await(cipher.encrypt(QStringLiteral("config"), QStringLiteral("{}")));
    EXPECT_EQ(await(cipher.decrypt(empty, QStringLiteral("config"))), QLatin1String("{}"));
}

TEST(PreferenceEnvelopeTest, MalformedEnvelopesFailInOrderWithoutTouchingTheKeychain) {
    // The checks run from the outside in: JSON object, exact set of fields, version, then the type
    // and base64 of the fields. The row with v "1" also has a numeric salt, yet the version is
    // what gets reported: the text "1" is not the number 1, though both print alike. Field names
    // are listed in sorted order. AAAA is valid base64 for 3 bytes, so a length is not complained
    // about before the bad mac.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "encrypted preference envelope is not a JSON object"},
        {"{", "encrypted preference envelope is not a JSON object"},
        {R"({"v":1,"salt":"","nonce":"","ciphertext":"","mac":"","extra":1})",
         "encrypted preference envelope has unexpected fields: [ciphertext, extra, mac, nonce, "
         "salt, v]"},
        {R"({"v":1,"salt":"","nonce":"","ciphertext":"","tag":""})",
         "encrypted preference envelope has unexpected fields: [ciphertext, nonce, salt, tag, v]"},
        {R"({"v":"1","salt":1,"nonce":"","ciphertext":"","mac":""})",
         "unsupported encrypted preference envelope version: 1"},
        {R"({"v":2,"salt":"","nonce":"","ciphertext":"","mac":""})",
         "unsupported encrypted preference envelope version: 2"},
        {R"({"v":1,"salt":"AAAA","nonce":null,"ciphertext":"","mac":""})",
         "encrypted preference envelope field \"nonce\" must be a base64 string"},
        {R"({"v":1,"salt":"AAAA","nonce":"AAAA","ciphertext":"","mac":"#"})",
         "encrypted preference envelope field \"mac\" is not valid base64"},
    };
    TestProtection dp;
    PreferenceEnvelopeCipher cipher(*dp.service);
    for (const auto& [text, message] : cases) {
        try {
            std::rethrow_exception(
                errorOf(cipher.decrypt(QString::fromUtf8(text), QStringLiteral("config"))));
        } catch (const FormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message)) << text;
        } catch (...) {
            ADD_FAILURE() << text << ": " << describeError(std::current_exception()).toStdString();
        }
    }
    // The envelope is checked before a key is asked for. Reading the keychain first could hide the
    // format error behind a key error.
    EXPECT_EQ(dp.keychain->reads, 0);
}

TEST(PreferenceEnvelopeTest, APlaintextThatIsNotUtf8IsAFormatError) {
    TestProtection dp;
    PreferenceEnvelopeCipher cipher(*dp.service);
    const QByteArray salt(16, 's'), nonce(12, 'n');
    // Repeats the cipher's own derivation name and associated data, so that the tag matches and
    // decryption gets as far as the text. The bytes ff fe are not valid UTF-8, which leaves
    // decoding the text as the step that fails.
    const QByteArray key = await(dp.service->deriveKey(QStringLiteral("prefs:config"), salt));
    const Sealed sealed =
        EnvelopeAesGcm::forPreferences().seal(key, nonce, "prefs:config:v1", "\xff\xfe");
    const QString envelope =
        QStringLiteral(R"({"v":1,"salt":"%1","nonce":"%2","ciphertext":"%3","mac":"%4"})")
            .arg(QLatin1String(salt.toBase64()), QLatin1String(nonce.toBase64()),
                 QLatin1String(sealed.ciphertext.toBase64()), QLatin1String(sealed.tag.toBase64()));
    EXPECT_EQ(errorCode(errorOf(cipher.decrypt(envelope, QStringLiteral("config")))),
              QLatin1String("FORMAT_ERROR"));
}

TEST(KeyValueStoreTest, KeepsTypesAcrossReopeningInAPrivateFile) {
    TestPreferences t;
    EXPECT_TRUE(t.kv->keys().isEmpty());
    EXPECT_TRUE(await(t.kv->setString(QStringLiteral("config"), QStringLiteral("{}"))));
    EXPECT_TRUE(await(t.kv->setBool(QStringLiteral("privacy-reset-v2"), true)));
    EXPECT_TRUE(await(t.kv->setString(QStringLiteral("gone"), QStringLiteral("x"))));
    EXPECT_TRUE(await(t.kv->remove(QStringLiteral("gone"))));

    // A second store read from the same file, so what follows tests what was written and not what
    // the first store holds in memory.
    const auto again = t.reopened();
    EXPECT_EQ(again->keys(), (QStringList{"config", "privacy-reset-v2"}));
    EXPECT_EQ(again->getString(QStringLiteral("config")), QStringLiteral("{}"));
    EXPECT_EQ(again->getBool(QStringLiteral("privacy-reset-v2")), true);
    EXPECT_EQ(again->getBool(QStringLiteral("absent")), std::nullopt);
    // A missing key gives nullopt, but a key that holds another type throws.
    EXPECT_THROW((void)again->getBool(QStringLiteral("config")), ValueTypeError);
    EXPECT_THROW((void)again->getString(QStringLiteral("privacy-reset-v2")), ValueTypeError);

    struct stat st {};
    ASSERT_EQ(::stat(t.file.toLocal8Bit().constData(), &st), 0);
    // The mask drops the file type bits; 0600 lets only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST(KeyValueStoreTest, ChangesIssuedTogetherLandInCallOrder) {
    TestPreferences t;
    QList<TaskProbe<bool>*> probes;
    // All twenty changes are started before any is awaited. With call order kept, the value on
    // disk is the last one, 19, and the other probes are finished too once the last is done.
    for (int i = 0; i < 20; ++i)
        probes << new TaskProbe<bool>(t.kv->setString(QStringLiteral("k"), QString::number(i)));
    ASSERT_TRUE(waitUntil([&] { return probes.last()->done(); }));
    EXPECT_EQ(t.reopened()->getString(QStringLiteral("k")), QLatin1String("19"));
    qDeleteAll(probes);
}

TEST(KeyValueStoreTest, AFailedFileWriteIsReported) {
    TestPreferences t;
    t.ops->failWrites = true;
    EXPECT_FALSE(await(t.kv->setString(QStringLiteral("k"), QStringLiteral("v"))));
    EXPECT_FALSE(await(t.kv->clear()));
}

// Whatever stands at the store's path and is no store is kept aside; the store starts empty.
TEST(KeyValueStoreTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Each row puts something different at the path. The directory has a child, so it is not
    // empty, and the last row is a symbolic link to itself, which no user can open, root included.
    // cause is a part of the message to look for, not the full text.
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
        const char* cause;
    } rows[] = {
        {"truncated", [](const QString& p) { writeBytes(p, R"({"config": "ab)"); }, "not JSON"},
        {"random bytes", [](const QString& p) { writeBytes(p, "\x93\x07\xff\x00\x41"); },
         "not JSON"},
        {"array", [](const QString& p) { writeBytes(p, R"(["not", "an object"])"); },
         "not a JSON object"},
        {"directory", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/inner")); },
         "Cannot read file"},
        {"unreadable",
         [](const QString& p) {
             ::symlink(p.toLocal8Bit().constData(), p.toLocal8Bit().constData());
         },
         "Cannot open file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.json"));
        row.damage(file);
        AtomicFileWriter writer;
        const auto kv = await(KeyValueStore::open(file, writer));
        ASSERT_TRUE(kv);
        EXPECT_TRUE(kv->keys().isEmpty());
        // Taking the list also empties it, so each row sees only its own entry and the check at
        // the end of the loop finds none.
        const QList<SetAsideFile> moved = takeSetAsideFiles();
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(moved[0].path, file);
        EXPECT_TRUE(moved[0].aside.startsWith(file + QStringLiteral(".corrupt-2")))
            << moved[0].aside.toStdString();
        EXPECT_TRUE(moved[0].cause.contains(QLatin1String(row.cause)))
            << moved[0].cause.toStdString();
        const QFileInfo aside(moved[0].aside);
        // exists() follows links and is false for one that points to itself, so isSymLink() is
        // needed for the last row.
        EXPECT_TRUE(aside.exists() || aside.isSymLink());
        EXPECT_FALSE(QFileInfo(file).exists() || QFileInfo(file).isSymLink());

        // The fresh store is written in the damaged one's place and opens cleanly next time.
        EXPECT_TRUE(await(kv->setBool(QStringLiteral("privacy-reset-v2"), true)));
        EXPECT_EQ(await(KeyValueStore::open(file, writer))->keys(),
                  QStringList{QStringLiteral("privacy-reset-v2")});
        EXPECT_TRUE(takeSetAsideFiles().isEmpty());
    }
}

// Every damaged form reads as none and is moved aside under key + ".corrupt".
TEST(PreferencesStoreTest, DamagedValuesAreQuarantinedAndReadAsNone) {
    // put stores the damaged value, and sealed tells whether to read it as an envelope or as plain
    // text; code is the single quarantine code expected.
    struct Case {
        const char* name;
        std::function<QCoro::Task<bool>(TestPreferences&)> put;
        bool sealed;
        QString code;
    };
    const QString key = QStringLiteral("record");
    auto text = [key](std::function<QString(TestPreferences&)> make) {
        return [key, make](TestPreferences& t) { return t.kv->setString(key, make(t)); };
    };
    // The codes follow the stage that fails: opening the envelope gives decryptFailed, parsing the
    // text gives invalidJson, and a wrong shape or type gives invalidSchema. So a sealed {x opens
    // and fails in parsing, while a sealed [] parses and fails on its shape.
    const Case cases[] = {
        {"envelope of another version", text([](TestPreferences&) {
             return QStringLiteral(R"({"v":"1","salt":"","nonce":"","ciphertext":"","mac":""})");
         }),
         true, preference_codes::decryptFailed},
        {"plain text, not an envelope",
         text([](TestPreferences&) { return QStringLiteral("hello"); }), true,
         preference_codes::decryptFailed},
        {"sealed under another name", text([](TestPreferences& t) {
             return t.sealed(QStringLiteral("other"), QStringLiteral("{}"));
         }),
         true, preference_codes::decryptFailed},
        {"opens to text that is not JSON", text([](TestPreferences& t) {
             return t.sealed(QStringLiteral("record"), QStringLiteral("{x"));
         }),
         true, preference_codes::invalidJson},
        {"opens to a JSON array", text([](TestPreferences& t) {
             return t.sealed(QStringLiteral("record"), QStringLiteral("[]"));
         }),
         true, preference_codes::invalidSchema},
        {"record the decoder rejects", text([](TestPreferences& t) {
             return t.sealed(QStringLiteral("record"), QStringLiteral(R"({"name":5})"));
         }),
         true, preference_codes::invalidSchema},
        {"plain value that is not JSON",
         text([](TestPreferences&) { return QStringLiteral("{x"); }), false,
         preference_codes::invalidJson},
        {"a boolean where a text belongs",
         [key](TestPreferences& t) { return t.kv->setBool(key, true); }, false,
         preference_codes::invalidSchema},
    };
    for (const auto& c : cases) {
        TestPreferences t;
        auto store = t.store();
        ASSERT_TRUE(await(c.put(t))) << c.name;
        // Taken before the read, which removes the value.
        const auto stored = t.kv->value(key);
        const auto read = await(store->readCached<Named>(
            key, c.sealed ? std::optional<QString>(key) : std::nullopt, namedDecoder()));
        EXPECT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(t.quarantines, QStringList{c.code}) << c.name;
        EXPECT_FALSE(t.kv->containsKey(key)) << c.name;
        // The copy must be text for getString to return it. Where the damaged value was text, the
        // copy must match it exactly; for the boolean only its presence is checked.
        const auto copy = t.kv->getString(key + QStringLiteral(".corrupt"));
        ASSERT_TRUE(copy.has_value()) << c.name;
        if (stored->is_string()) {
            EXPECT_EQ(*copy, QString::fromStdString(stored->get<std::string>())) << c.name;
        }
        // The removal has to reach the file, or the damaged value would be back at the next start.
        EXPECT_FALSE(t.reopened()->containsKey(key)) << c.name;
    }
}

TEST(PreferencesStoreTest, TheFirstDamagedCopyOfAKeyIsTheOneKept) {
    TestPreferences t;
    auto store = t.store();
    const QString key = QStringLiteral("record");
    const QString first = t.sealed(key, QStringLiteral("[1]"));
    for (const QString& damaged : {first, t.sealed(key, QStringLiteral("[2]"))}) {
        ASSERT_TRUE(await(t.kv->setString(key, damaged)));
        EXPECT_FALSE(await(store->readCached<Named>(key, key, namedDecoder())).has_value());
    }
    // The second read quarantines [2] as well, but the copy already kept is not replaced.
    EXPECT_EQ(t.kv->getString(key + QStringLiteral(".corrupt")), first);
    EXPECT_EQ(t.quarantines.size(), 2);
}

TEST(PreferencesStoreTest, AKeyFailureEndsTheReadAndQuarantinesNothing) {
    TestPreferences t;
    auto store = t.store();
    const QString key = QStringLiteral("record");
    const QString envelope = t.sealed(key, QStringLiteral(R"({"name":"n"})"));
    ASSERT_TRUE(await(t.kv->setString(key, envelope)));

    // A new process whose keychain cannot be read.
    auto locked = std::make_shared<TestProtection>();
    // A key that cannot be read says nothing about the stored value. Quarantining here would take
    // away an intact record that opens again once the keychain can be read.
    locked->keychain->failReads = true;
    auto lockedStore = t.store(std::make_shared<PreferenceEnvelopeCipher>(*locked->service));
    EXPECT_EQ(errorCode(errorOf(lockedStore->readCached<Named>(key, key, namedDecoder()))),
              data_protection_codes::keychainReadFailed);
    EXPECT_TRUE(t.quarantines.isEmpty());
    EXPECT_EQ(t.kv->getString(key), envelope);
}

TEST(PreferencesStoreTest, ConcurrentReadsOfAKeyShareOneReadAndALaterReadReadsAgain) {
    TestPreferences t;
    auto store = t.store();
    const QString key = QStringLiteral("record");
    ASSERT_TRUE(await(t.kv->setString(key, t.sealed(key, QStringLiteral(R"({"name":"a"})")))));
    int decodes = 0;
    TaskProbe<std::optional<Named>> first(
        store->readCached<Named>(key, key, namedDecoder(&decodes)));
    // Asked for while the first read is still under way, so both get the outcome of one decode.
    TaskProbe<std::optional<Named>> second(
        store->readCached<Named>(key, key, namedDecoder(&decodes)));
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }));
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(first.get()->name, QLatin1String("a"));
    EXPECT_EQ(second.get()->name, QLatin1String("a"));

    ASSERT_TRUE(await(t.kv->setString(key, t.sealed(key, QStringLiteral(R"({"name":"b"})")))));
    EXPECT_EQ(await(store->readCached<Named>(key, key, namedDecoder(&decodes)))->name,
              QLatin1String("b"));
    // Two decodes in all: a finished read is not kept as a cache, so the later call sees b.
    EXPECT_EQ(decodes, 2);
}

TEST(PreferencesStoreTest, AnUnavailableStoreReadsNoneAndRefusesWritesAfterSealing) {
    TestPreferences t;
    t.storeUnavailable = true;
    auto store = t.store();
    EXPECT_FALSE(await(store->isStoreAvailable()));
    EXPECT_FALSE(
        await(store->readCached<Named>(QStringLiteral("k"), std::nullopt, namedDecoder())));
    EXPECT_FALSE(
        await(store->saveSealed(QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("{}"))));
    EXPECT_EQ(t.protection.keychain->writes, 1); // sealing created the seed all the same
    EXPECT_EQ(await(store->readBool(QStringLiteral("flag"))), std::nullopt);
    EXPECT_FALSE(await(store->writeBool(QStringLiteral("flag"), true)));
}

TEST(PreferencesStoreTest, BooleansOfAnotherTypeReadAsNone) {
    TestPreferences t;
    auto store = t.store();
    ASSERT_TRUE(await(store->writeBool(QStringLiteral("flag"), true)));
    EXPECT_EQ(await(store->readBool(QStringLiteral("flag"))), true);
    // The text true is not converted to a boolean. Unlike KeyValueStore::getBool, which throws on
    // another type, readBool gives nullopt.
    ASSERT_TRUE(await(t.kv->setString(QStringLiteral("flag"), QStringLiteral("true"))));
    EXPECT_EQ(await(store->readBool(QStringLiteral("flag"))), std::nullopt);
}

TEST(PreferencesStoreTest, AnOlderSaveThatEndsSealingLastNeverOverwritesANewerOne) {
    TestPreferences t;
    auto gated = std::make_shared<GatedCipher>(*t.protection.service);
    auto store = t.store(gated);
    const QString key = QStringLiteral("record");
    TaskProbe<bool> older(store->saveSealed(key, key, QStringLiteral(R"({"name":"old"})")));
    TaskProbe<bool> newer(store->saveSealed(key, key, QStringLiteral(R"({"name":"new"})")));
    // Both saves have reached encrypt by now, older at gate 0 and newer at gate 1. Opening gate 1
    // first makes newer finish sealing before older.
    ASSERT_EQ(gated->gates.size(), 2u);
    gated->gates[1].complete();
    ASSERT_TRUE(waitUntil([&] { return newer.done(); }));
    EXPECT_FALSE(older.done());
    gated->gates[0].complete();
    ASSERT_TRUE(waitUntil([&] { return older.done(); }));
    EXPECT_TRUE(newer.get());
    // older reports success although its text is dropped: the outcome is the same as if it had
    // been written first and then overwritten by newer.
    EXPECT_TRUE(older.get());
    const auto stored = await(store->readCached<Named>(key, key, namedDecoder()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QLatin1String("new"));
    // The file must agree with memory, so the late save did not reach the disk over the newer
    // value.
    EXPECT_EQ(t.reopened()->getString(key), t.kv->getString(key));
}
