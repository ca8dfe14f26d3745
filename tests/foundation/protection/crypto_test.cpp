/*
 * Checks the key derivation and the AES-GCM wrapper against published vectors, then checks that
 * altered input is refused and that the stored format's constants keep their values. The vector
 * tests show that the primitives agree with the standards, the tamper test covers the failure path
 * of open(), and the last test guards compatibility with data already on disk. Inputs are written
 * as hex and decoded by hex(), and results are turned back into hex for comparison.
 */
#include "foundation/protection/crypto.h"
#include "foundation/protection/protection_constants.h"
#include "foundation/protection/seed_vault.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}
// Both ends are included, so range(0x00, 0x4f) gives 80 bytes. The counter is an int because a
// byte counter could not pass 0xff and the loop up to 0xff would not end.
QByteArray range(int from, int to) {
    QByteArray out;
    for (int i = from; i <= to; ++i)
        out.append(static_cast<char>(i));
    return out;
}

// okm is compared as text with toHex(), which writes lowercase, so it must be lowercase too and
// hold two digits for each byte of length: 84 digits for 42 bytes.
struct HkdfVector {
    const char* name;
    QByteArray ikm, salt, info;
    int length;
    const char* okm;
};
} // namespace

// RFC 5869, appendix A, test cases 1 to 3 (SHA-256).
TEST(CryptoTest, HkdfSha256MatchesRfc5869) {
    // SHA-256 yields 32 bytes a block, so 42 bytes take two blocks and 82 take three, the last one
    // cut short in both cases.
    const HkdfVector vectors[] = {
        {"basic", QByteArray(22, '\x0b'), hex("000102030405060708090a0b0c"),
         hex("f0f1f2f3f4f5f6f7f8f9"), 42,
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"long", range(0x00, 0x4f), range(0x60, 0xaf), range(0xb0, 0xff), 82,
         "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c6"
         "5e590e09da3275600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
        {"empty salt and info", QByteArray(22, '\x0b'), QByteArray(), QByteArray(), 42,
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(hkdfSha256(v.ikm, v.salt, v.info, v.length).toHex(), QByteArray(v.okm)) << v.name;
}

// Published GCM test vectors 13, 14 and 16 (AES-256).
TEST(CryptoTest, Aes256GcmMatchesPublishedVectors) {
    struct Vector {
        const char *key, *nonce, *aad, *plain, *cipher, *tag;
    };
    // The first vector has neither plaintext nor associated data, so the tag is its whole output.
    // The second seals a single 16-byte block. The third adds 20 bytes of associated data and a
    // 60-byte text, which ends in a partial block of 12.
    const Vector vectors[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "00000000000000000000000000000000",
         "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e244"
         "9a6b525b16aedf5aa0de657ba637b39",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b105"
         "6828838c5f61e6393ba7a0abcc9f662",
         "76fc6ece0f4e1768cddf8853bb2d551b"},
    };
    // This test takes the preferences instance and the next one the profiles instance, so both are
    // exercised.
    const auto& gcm = EnvelopeAesGcm::forPreferences();
    for (const auto& v : vectors) {
        const Sealed sealed = gcm.seal(hex(v.key), hex(v.nonce), hex(v.aad), hex(v.plain));
        EXPECT_EQ(sealed.ciphertext.toHex(), QByteArray(v.cipher));
        EXPECT_EQ(sealed.tag.toHex(), QByteArray(v.tag));
        EXPECT_EQ(gcm.open(hex(v.key), hex(v.nonce), hex(v.aad), sealed.ciphertext, sealed.tag),
                  hex(v.plain));
    }
}

TEST(CryptoTest, AnyAlteredByteFailsAuthentication) {
    const auto& gcm = EnvelopeAesGcm::forProfiles();
    const QByteArray key(32, 'k'), nonce(12, 'n'), aad("aad");
    const Sealed sealed = gcm.seal(key, nonce, aad, "secret text");
    // Flipping the lowest bit always changes the byte, so no round can pass by writing back the
    // same value. One byte is altered at a time, which shows that the tag covers each position.
    for (int i = 0; i < sealed.ciphertext.size(); ++i) {
        QByteArray bad = sealed.ciphertext;
        bad[i] = static_cast<char>(bad[i] ^ 1);
        EXPECT_THROW((void)gcm.open(key, nonce, aad, bad, sealed.tag), AuthenticationError) << i;
    }
    for (int i = 0; i < sealed.tag.size(); ++i) {
        QByteArray bad = sealed.tag;
        bad[i] = static_cast<char>(bad[i] ^ 1);
        EXPECT_THROW((void)gcm.open(key, nonce, aad, sealed.ciphertext, bad), AuthenticationError)
            << i;
    }
    // The associated data is not part of the ciphertext, yet the tag covers it, so a value sealed
    // for one context does not open in another.
    EXPECT_THROW((void)gcm.open(key, nonce, "other", sealed.ciphertext, sealed.tag),
                 AuthenticationError);
}

// These values are in every sealed value on users' machines: a change must be deliberate.
TEST(CryptoTest, FormatConstantsArePinned) {
    using namespace protection;
    EXPECT_EQ(domainLabel().toHex(),
              QByteArray("6f727669782e64702e6c6162656c2e316e6f7276616e652d736565642d6b6466"));
    EXPECT_EQ(wrapSalt().toHex(), QByteArray("5f1c9a2e7b3d48c6a0e4f2b19d7c3a58"));
    EXPECT_STREQ(wrapInfo, "orvix.seed-vault.fallback-wrap.v001");
    EXPECT_STREQ(fallbackAssociatedData, "orvix-fallback:io.orvix.app.data-protection.seed.v1:v1");
    EXPECT_EQ(fallbackPepper().toHex(),
              QByteArray("76f2a9026e4ef2271a48cc2305d3a763d329e18d2e73b2c986eed8bbd9f7ef61"));
    // The file name is derived from the item key. If the key or the naming rule changed, a seed
    // already kept in a fallback file would no longer be found.
    EXPECT_EQ(
        SeedFallbackStore::fileNameFor(QString::fromLatin1(seedItemKey)),
        QLatin1String("4b3a8a7df393aa371dfefb22abe9b94b5e71dfb5eea94bbf9d6c1cccd2c81b8f.vault"));
    EXPECT_STREQ(seedItemKey, "io.orvix.app.data-protection.seed.v1");
}
