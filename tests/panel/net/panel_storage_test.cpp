/*
 * Exercises a plain key-value storage and a sealed one layered over the same preference store. The
 * sealed one wraps a value in a small JSON object, encrypts it under a name derived from its key
 * and stores the text under the plain key; reading reverses these steps. Store and sealing errors
 * come back as failure results, text that cannot be opened reads as absent, and a value of the
 * wrong type raises. The last test covers the text form and equality of the panel's exception
 * type.
 */
#include "panel/net/encrypted_shared_prefs_storage.h"
#include "panel/net/shared_prefs_storage.h"
#include "support/log_capture.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;
using namespace norvane::panel;
using norvane::test::await;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;
using norvane::test::TestPreferences;
using norvane::test::TestProtection;
using norvane::test::waitUntil;

namespace {

// The preferences member must come before the storage, whose initializer already uses its cipher
// and provider.
struct PanelFixture {
    TestPreferences t;
    std::shared_ptr<EncryptedSharedPrefsStorage> storage = make(*t.cipher);

    // Builds a further storage over the same store with a cipher of the caller's choice. The
    // cipher is passed on as a pointer, so keep it alive while the storage is in use.
    std::shared_ptr<EncryptedSharedPrefsStorage> make(PreferenceEnvelopeCipher& cipher) {
        return await(xboardStorage(t.provider(), &cipher));
    }
    QString failureText(const std::exception_ptr& error) { return describeError(error); }
};

const QString token = QStringLiteral("xboard_token");

} // namespace

// The sealing name is the key with "xboard:" in front, so xboard_token is sealed as
// xboard:xboard_token. Changing that prefix would make values already stored unreadable.
TEST(PanelStorageTest, ATextIsSealedUnderItsOwnNameAndStoredUnderThePlainKey) {
    PanelFixture f;
    const auto written = await(f.storage->write(token, "Bearer abc"));
    EXPECT_EQ(written.toString(), QLatin1String("Success(data: true)"));
    const auto stored = f.t.kv->getString(token);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(await(f.t.cipher->decrypt(*stored, QStringLiteral("xboard:xboard_token"))),
              QLatin1String(R"({"value":"Bearer abc"})"));
    // The bare key must not open the text. A probe is used because the task is expected to fail.
    TaskProbe<QString> other(f.t.cipher->decrypt(*stored, token));
    ASSERT_TRUE(waitUntil([&] { return other.done(); }));
    EXPECT_TRUE(other.failed());

    const auto read = await(f.storage->readString(token));
    EXPECT_EQ(read.toString(), QLatin1String("Success(data: Bearer abc)"));
    EXPECT_TRUE(await(f.storage->write(QStringLiteral("xboard_remember_password"), true)).data());
    EXPECT_EQ(await(f.storage->readBool(QStringLiteral("xboard_remember_password"))).data(), true);
}

// Each row puts a prepared text under the token key and reads it through the sealed storage.
// Whatever the cause, the caller gets a success without a value; only the logged reason differs.
TEST(PanelStorageTest, ValuesThatCannotBeOpenedReadAsAbsentWithAWarning) {
    struct Case {
        const char* name;
        std::function<QString(PanelFixture&)> stored;
        // Matched against the whole warning line, so the wording of the log message is part of
        // what is tested.
        const char* reason; // empty: no warning
        bool lockedKeychain = false;
    };
    const Case cases[] = {
        {"plain text", [](PanelFixture&) { return QStringLiteral("Bearer abc"); }, "FormatError"},
        {"sealed under another key's name",
         [](PanelFixture& f) {
             // The text is properly sealed, but for the email key. The name takes part in the
             // encryption check, so a value moved to another key is rejected.
             return f.t.sealed(QStringLiteral("xboard:xboard_user_email"),
                               QStringLiteral(R"({"value":"a"})"));
         },
         "AuthenticationError"},
        {"payload without a value member",
         [](PanelFixture& f) {
             // This one decrypts and parses, but its member is "v" instead of "value", so the
             // shape check reports it.
             return f.t.sealed(QStringLiteral("xboard:xboard_token"),
                               QStringLiteral(R"({"v":"a"})"));
         },
         "unexpected payload shape after decrypt"},
        {"payload that is not JSON",
         [](PanelFixture& f) {
             return f.t.sealed(QStringLiteral("xboard:xboard_token"), QStringLiteral("x"));
         },
         "FormatError"},
        {"the value none",
         [](PanelFixture& f) {
             // A null under "value" is a well-formed payload, so it reads as absent without a
             // warning.
             return f.t.sealed(QStringLiteral("xboard:xboard_token"),
                               QStringLiteral(R"({"value":null})"));
         },
         ""},
        {"a keychain that cannot be read",
         [](PanelFixture& f) {
             // Sealed with the fixture's working cipher; the fault lies only with the reader,
             // whose keychain refuses to give the key.
             return f.t.sealed(QStringLiteral("xboard:xboard_token"),
                               QStringLiteral(R"({"value":"a"})"));
         },
         "DataProtectionKeyProviderException", true},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        const QString stored = c.stored(f);
        ASSERT_TRUE(await(f.t.kv->setString(token, stored)));
        auto storage = f.storage;
        TestProtection locked;
        PreferenceEnvelopeCipher lockedCipher(*locked.service);
        if (c.lockedKeychain) {
            locked.keychain->failReads = true;
            storage = f.make(lockedCipher);
        }
        // The capture starts after the setup, so the exact comparison below sees only what the
        // read logs.
        TaggedLogCapture log;
        const auto read = await(storage->readString(token));
        EXPECT_TRUE(read.isSuccess()) << c.name;
        EXPECT_EQ(read.data(), std::nullopt) << c.name;
        if (*c.reason)
            EXPECT_EQ(
                log.lines,
                QStringList{QStringLiteral(
                                "[encrypted_shared_prefs_storage] [EncryptedSharedPrefsStorage] "
                                "stored value for key=\"xboard_token\" could not be decrypted (") +
                            QLatin1String(c.reason) +
                            QStringLiteral("); treating as absent rather than failing.")})
                << c.name;
        else
            EXPECT_TRUE(log.lines.isEmpty()) << c.name;
        // Reading must not delete or rewrite the entry. A value that failed only because the
        // keychain was unreachable can then still be opened later.
        EXPECT_EQ(f.t.kv->getString(token), stored) << c.name; // left in place
    }
}

// Asking the store for a value as the wrong type gives a failure result that carries the
// operation, the key and the original error.
TEST(PanelStorageTest, StoreFailuresBecomeFailuresThatNameTheOperationAndKey) {
    PanelFixture f;
    SharedPrefsStorage plain(f.t.kv);
    ASSERT_TRUE(await(f.t.kv->setString(QStringLiteral("text"), QStringLiteral("x"))));
    ASSERT_TRUE(await(f.t.kv->setBool(QStringLiteral("flag"), true)));

    EXPECT_EQ(
        await(plain.readBool(QStringLiteral("text"))).toString(),
        QStringLiteral("Failure(exception: XBoardStorageException(STORAGE_ERROR: 读取布尔值失败)\n"
                       "  Operation: read\n  Key: text)"));
    const auto readFailure = await(plain.readString(QStringLiteral("flag")));
    ASSERT_TRUE(readFailure.isFailure());
    EXPECT_EQ(readFailure.exception().message(), QStringLiteral("读取字符串失败"));
    EXPECT_TRUE(readFailure.exception().original());
    // The sealed storage passes the inner failure on unchanged.
    EXPECT_EQ(await(f.storage->readString(QStringLiteral("flag"))), readFailure);

    // A typed read of a value of another type raises.
    ASSERT_TRUE(await(f.storage->write(QStringLiteral("sealed"), true)).data());
    // Here the text decrypts properly but holds true where a string is asked for. That is neither
    // a failure result nor an absent value: the task itself throws, so callers that only inspect
    // results will not catch it.
    TaskProbe<norvane::panel::StorageResult<std::optional<QString>>> typed(
        f.storage->readString(QStringLiteral("sealed")));
    ASSERT_TRUE(waitUntil([&] { return typed.done(); }));
    EXPECT_EQ(errorCode(typed.error()), QLatin1String("VALUE_TYPE_MISMATCH"));

    // A write the store turns down is still a success, with false as its data. Callers must look
    // at the data as well as at isSuccess.
    f.t.ops->failWrites = true;
    EXPECT_EQ(await(plain.writeString(QStringLiteral("k"), QStringLiteral("v"))).toString(),
              QLatin1String("Success(data: false)"));
}

// Encryption comes before the store is touched, so a failure there leaves no entry behind, and in
// particular no unencrypted token.
TEST(PanelStorageTest, ASealingFailureWritesNothing) {
    PanelFixture f;
    TestProtection locked;
    locked.keychain->failReads = true;
    PreferenceEnvelopeCipher lockedCipher(*locked.service);
    const auto result = await(f.make(lockedCipher)->write(token, "Bearer abc"));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.exception().headLine(),
              QStringLiteral("XBoardStorageException(STORAGE_ERROR: Failed to encrypt value before "
                             "writing to storage)"));
    EXPECT_EQ(result.exception().operation(), QLatin1String("write"));
    EXPECT_FALSE(f.t.kv->containsKey(token));
}

// Removal works on the plain key alone. A storage whose cipher has a different keychain can
// therefore delete the entry, and the count of zero reads shows that no key was fetched.
TEST(PanelStorageTest, DeletingNeedsNoKeyAndStoragesShareOneStore) {
    PanelFixture f;
    ASSERT_TRUE(await(f.storage->write(token, "Bearer abc")).data());

    TestProtection fresh;
    PreferenceEnvelopeCipher freshCipher(*fresh.service);
    EXPECT_TRUE(await(f.make(freshCipher)->remove(token)).data());
    EXPECT_EQ(fresh.keychain->reads, 0);
    EXPECT_FALSE(f.t.kv->containsKey(token));

    // A second storage with the same cipher sees the same entries: what one writes, the other can
    // read at once.
    auto other = f.make(*f.t.cipher);
    ASSERT_TRUE(await(other->write(QStringLiteral("xboard_saved_email"), "a@b.c")).data());
    EXPECT_EQ(await(f.storage->read(QStringLiteral("xboard_saved_email"))).data(),
              QStringLiteral("a@b.c"));
}

// The details and original lines are printed only when there is something to show, so the plain
// exception stays on one line.
TEST(PanelApiExceptionTest, TextFormsPrintDetailsAndTheWrappedError) {
    const PanelApiException plain(QStringLiteral("API_ERROR"), QStringLiteral("bad request"));
    EXPECT_EQ(plain.toString(), QLatin1String("XBoardException(API_ERROR: bad request)"));
    const PanelApiException full(QStringLiteral("API_ERROR"), QStringLiteral("bad request"),
                                 nlohmann::ordered_json{{"statusCode", 422}},
                                 std::make_exception_ptr(StateError(QStringLiteral("cause"))));
    EXPECT_EQ(full.toString(), QLatin1String("XBoardException(API_ERROR: bad request)\n"
                                             "  Details: {statusCode: 422}\n"
                                             "  Original: StateError(STATE_ERROR): cause"));
    // Equality ignores the details and the wrapped error: these two differ in both and still
    // compare equal. A test that must tell them apart has to compare the text.
    EXPECT_EQ(full, plain);
    // An empty details object is treated like none at all and adds no line.
    const PanelApiException emptyDetails(QStringLiteral("X"), QStringLiteral("m"),
                                         nlohmann::ordered_json::object());
    EXPECT_EQ(emptyDetails.toString(), QLatin1String("XBoardException(X: m)"));
}
