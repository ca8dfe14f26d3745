/*
 * Checks the binary envelope that holds a profile's text: its exact bytes, the order in which
 * parse() refuses malformed headers, and how decrypt() and openFile() report failures. Encryption
 * takes its key from the data-protection service under the profile's id, so an envelope opens with
 * the same seed and the same id. Some tests seal real text through TestProtection, while the
 * header checks use shaped(), whose fields have the right sizes but were not sealed. The committed
 * fixture ties the format to bytes that earlier data may depend on.
 */
#include "foundation/protection/profile_envelope.h"
#include "support/task_driver.h"
#include "support/test_protection.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::TaskProbe;
using norvane::test::TestProtection;

namespace {

const QByteArray fixtureSeed(32, 'S');
const QString fixtureId = QStringLiteral("p-fixture");
const QString fixtureText = QStringLiteral("mixed-port: 7890\nmode: rule\n");

// An unreadable fixture gives empty bytes, which the sealing test rules out before it compares
// anything.
QByteArray fixtureBytes() {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/protection/profile_envelope.hex"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QByteArray::fromHex(file.readAll().trimmed());
}

// A well-formed envelope around n ciphertext bytes, for the header checks.
QByteArray shaped(int n) {
    // These bytes have valid lengths but no real tag, so they suit parse(), which does not
    // authenticate.
    ProfileEnvelope e;
    e.keyId = 2;
    e.nonce = QByteArray(12, 'n');
    e.ciphertext = QByteArray(n, 'c');
    e.mac = QByteArray(16, 'm');
    return e.serialize();
}

// The array is taken by value, so the caller's bytes stay as they are and calls can be nested to
// alter several positions.
QByteArray with(QByteArray bytes, int offset, char value) {
    bytes[offset] = value;
    return bytes;
}

} // namespace

// Sealed with a fixed seed and nonce: the committed bytes pin the layout, the key derivation
// (domain label, "profile:" name, empty salt), the associated data and the cipher together.
TEST(ProfileEnvelopeTest, SealsToTheCommittedFixtureAndOpensIt) {
    TestProtection dp(fixtureSeed);
    const QByteArray expected = fixtureBytes();
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray sealed = await(ProfileEnvelope::encrypt(fixtureText, fixtureId, *dp.service,
                                                             norvane::test::countingBytes('\x01')));
    EXPECT_EQ(sealed.toHex(), expected.toHex());
    EXPECT_EQ(await(ProfileEnvelope::openFile(expected, fixtureId, *dp.service)), fixtureText);
    // Parsing and writing again must give the same bytes, so parse() loses nothing that the format
    // stores.
    EXPECT_EQ(ProfileEnvelope::parse(expected).serialize(), expected);
}

TEST(ProfileEnvelopeTest, ParseChecksRunInTheirOrder) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* text; // the error's text form
    };
    // A 16-byte header, a 12-byte nonce, 5 bytes of ciphertext and a 16-byte mac make 49 bytes. In
    // the header, offset 4 is the version, 5 the algorithm, 10 the nonce length, 11 to 14 the
    // ciphertext length and 15 the mac length.
    const QByteArray good = shaped(5);
    // Rows with two faults fix which check wins. Three bytes count as bad magic and not as a short
    // header, because the magic is checked first. In the last row the ciphertext length is
    // 4294967295; the other 44 bytes bring it to 4294967339, whereas a 32-bit sum would wrap to 43
    // and hide the real size.
    const Case cases[] = {
        {"three bytes", QByteArray("ORV"),
         "ProfileEnvelopeBadMagicError(PROFILE_ENVELOPE_BAD_MAGIC): bytes do not start with the "
         "ORVP envelope magic"},
        {"other magic", with(good, 0, 'X'),
         "ProfileEnvelopeBadMagicError(PROFILE_ENVELOPE_BAD_MAGIC): bytes do not start with the "
         "ORVP envelope magic"},
        {"truncated header", good.left(10),
         "ProfileEnvelopeTruncatedError(PROFILE_ENVELOPE_TRUNCATED): envelope header truncated: "
         "need 16 bytes, got 10"},
        {"version before algorithm", with(with(good, 4, 2), 5, 9),
         "ProfileEnvelopeVersionError(PROFILE_ENVELOPE_UNSUPPORTED_VERSION): unsupported envelope "
         "version: 2"},
        {"algorithm", with(good, 5, 3),
         "ProfileEnvelopeAlgorithmError(PROFILE_ENVELOPE_UNSUPPORTED_ALGORITHM): unsupported "
         "envelope algorithm id: 3"},
        {"nonce length before mac length", with(with(good, 10, 8), 15, 4),
         "ProfileEnvelopeFieldLengthError(PROFILE_ENVELOPE_INVALID_FIELD_LENGTH): unexpected "
         "nonce length: 8 (expected 12)"},
        {"mac length", with(good, 15, 4),
         "ProfileEnvelopeFieldLengthError(PROFILE_ENVELOPE_INVALID_FIELD_LENGTH): unexpected mac "
         "length: 4 (expected 16)"},
        {"a byte after the mac", good + QByteArray(1, '\0'),
         "ProfileEnvelopeLengthMismatchError(PROFILE_ENVELOPE_LENGTH_MISMATCH): declared envelope "
         "length 49 does not match actual byte length 50"},
        {"declared length that would wrap 32 bits",
         with(with(with(with(good, 11, '\xff'), 12, '\xff'), 13, '\xff'), 14, '\xff'),
         "ProfileEnvelopeLengthMismatchError(PROFILE_ENVELOPE_LENGTH_MISMATCH): declared envelope "
         "length 4294967339 does not match actual byte length 49"},
    };
    for (const auto& c : cases) {
        try {
            (void)ProfileEnvelope::parse(c.bytes);
            ADD_FAILURE() << c.name << ": parsed";
        } catch (const ProfileEnvelopeException& e) {
            EXPECT_EQ(e.toString(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    // The unaltered bytes must parse, which shows that the rows above failed because of their
    // changes and not because of shaped().
    const ProfileEnvelope parsed = ProfileEnvelope::parse(good);
    EXPECT_EQ(parsed.ciphertext, QByteArray(5, 'c'));
    EXPECT_EQ(parsed.mac, QByteArray(16, 'm'));
}

TEST(ProfileEnvelopeTest, OpeningFailsForAnotherKeyIdProfileOrAnyAlteredByte) {
    TestProtection dp;
    const QByteArray sealed = await(
        ProfileEnvelope::encrypt(QStringLiteral("rules: []"), QStringLiteral("a"), *dp.service));

    auto codeOpening = [&](const QByteArray& bytes, const QString& id) {
        return errorCode(norvane::test::errorOf(ProfileEnvelope::decrypt(bytes, id, *dp.service)));
    };

    // Offset 9 lies in the key id. It has its own error code, so a different key id is told apart
    // from damaged data.
    EXPECT_EQ(codeOpening(with(sealed, 9, 1), QStringLiteral("a")),
              QLatin1String("PROFILE_ENVELOPE_UNSUPPORTED_KEY_ID"));
    // The key is derived under the profile's id, so an envelope copied to another profile fails
    // authentication even though its bytes are intact.
    EXPECT_EQ(codeOpening(sealed, QStringLiteral("b")),
              QLatin1String("PROFILE_ENVELOPE_AUTH_FAILED"));
    // The loop starts after the header, whose fields have checks and error codes of their own.
    // From there on, nonce, ciphertext and mac are altered one byte at a time.
    for (int i = ProfileEnvelope::headerLength; i < sealed.size(); ++i)
        EXPECT_EQ(
            codeOpening(with(sealed, i, static_cast<char>(sealed[i] ^ 0x20)), QStringLiteral("a")),
            QLatin1String("PROFILE_ENVELOPE_AUTH_FAILED"))
            << "byte " << i;
    // The untouched envelope still opens, so the failures above came from the alterations.
    EXPECT_EQ(await(ProfileEnvelope::decrypt(sealed, QStringLiteral("a"), *dp.service)),
              QLatin1String("rules: []"));
}

TEST(ProfileEnvelopeTest, TheEmptyTextSealsToTheBareOverhead) {
    TestProtection dp;
    const QByteArray sealed = await(ProfileEnvelope::encrypt({}, QStringLiteral("p"), *dp.service));
    // With no ciphertext, what remains is the 16-byte header, the 12-byte nonce and the 16-byte
    // mac.
    EXPECT_EQ(sealed.size(), 44);
    EXPECT_EQ(await(ProfileEnvelope::decrypt(sealed, QStringLiteral("p"), *dp.service)), QString());
}

TEST(ProfileEnvelopeTest, FilesWithoutTheMagicAreAFormatNoLongerRead) {
    TestProtection dp;
    TaskProbe<QString> probe(
        ProfileEnvelope::openFile(QByteArray("proxies: []\n"), QStringLiteral("p"), *dp.service));
    ASSERT_TRUE(probe.failed());
    // openFile() keeps the type and code that parse() gives for bad magic and adds the explanation
    // after the dashes.
    EXPECT_EQ(describeError(probe.error()),
              QLatin1String("ProfileEnvelopeBadMagicError(PROFILE_ENVELOPE_BAD_MAGIC): bytes do "
                            "not start with the ORVP envelope magic -- legacy unauthenticated CBC "
                            "decoding has been removed; this build only reads the current "
                            "versioned AEAD envelope format"));
}

TEST(ProfileEnvelopeTest, AKeyFailurePassesThroughUnchanged) {
    TestProtection dp(fixtureSeed);
    // The fixture itself is valid, so the one thing that can fail is getting the key. That error
    // has to keep its own code: reported as an authentication failure, it would make a sound
    // profile look damaged.
    dp.keychain->failReads = true;
    TaskProbe<QString> probe(ProfileEnvelope::decrypt(fixtureBytes(), fixtureId, *dp.service));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(errorCode(probe.error()), data_protection_codes::keychainReadFailed);
}
