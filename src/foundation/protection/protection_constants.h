#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// Every constant the sealed formats depend on, in one place. The secret ones are build settings
// (CMake cache variables, see src/foundation/CMakeLists.txt); the defaults below are the same
// values so a translation unit built without the definitions still agrees. Changing any of them
// makes data sealed by earlier builds unreadable.

#ifndef NORVANE_DP_DOMAIN_LABEL_HEAD
#define NORVANE_DP_DOMAIN_LABEL_HEAD "6f727669782e64702e6c6162656c2e31"
#endif
#ifndef NORVANE_DP_DOMAIN_LABEL_TAIL
#define NORVANE_DP_DOMAIN_LABEL_TAIL "6e6f7276616e652d736565642d6b6466"
#endif
#ifndef NORVANE_DP_WRAP_SALT
#define NORVANE_DP_WRAP_SALT "5f1c9a2e7b3d48c6a0e4f2b19d7c3a58"
#endif
#ifndef NORVANE_DP_WRAP_INFO
#define NORVANE_DP_WRAP_INFO "orvix.seed-vault.fallback-wrap.v001"
#endif
#ifndef NORVANE_DP_FALLBACK_AAD
#define NORVANE_DP_FALLBACK_AAD "orvix-fallback:io.orvix.app.data-protection.seed.v1:v1"
#endif
#ifndef NORVANE_DP_PEPPER_TABLE
#define NORVANE_DP_PEPPER_TABLE                                                                    \
    "137ea47a14c536830cfcd821a586066bf9e6f2be93ee1a36d0a0941bcfabf3d5c8d959449ef0a6c3c2d357af58f9" \
    "cf95f1851acfe6def5b07aefd706dc669d39"
#endif
#ifndef NORVANE_DP_PEPPER_INDEX
#define NORVANE_DP_PEPPER_INDEX                                                                    \
    33, 59, 52, 21, 54, 2, 0, 27, 33, 21, 5, 31, 1, 9, 19, 32, 13, 43, 49, 11, 16, 1, 10, 49, 57,  \
        47, 10, 29, 28, 49, 25, 35
#endif
#ifndef NORVANE_DP_PEPPER_MIX
#define NORVANE_DP_PEPPER_MIX 0x9e3779b97f4a7c15, 0xbf58476d1ce4e5b9, 0x94d049bb133111eb
#endif

namespace norvane::foundation::protection {

// The keychain item that holds the seed's Base64 text; also names the fallback file.
inline constexpr const char* seedItemKey = "io.orvix.app.data-protection.seed.v1";
// The keychain service the item is filed under.
inline constexpr const char* keychainService = "io.orvix.app";
inline constexpr int seedLength = 32;
inline constexpr int keyLength = 32;
inline constexpr int nonceLength = 12;
inline constexpr int tagLength = 16;
inline constexpr int preferenceSaltLength = 16;

inline constexpr const char* domainLabelHeadHex = NORVANE_DP_DOMAIN_LABEL_HEAD;
inline constexpr const char* domainLabelTailHex = NORVANE_DP_DOMAIN_LABEL_TAIL;
inline constexpr const char* wrapSaltHex = NORVANE_DP_WRAP_SALT;
inline constexpr const char* wrapInfo = NORVANE_DP_WRAP_INFO;
inline constexpr const char* fallbackAssociatedData = NORVANE_DP_FALLBACK_AAD;
inline constexpr const char* pepperTableHex = NORVANE_DP_PEPPER_TABLE;
inline constexpr std::array<int, 32> pepperIndex{NORVANE_DP_PEPPER_INDEX};
inline constexpr std::array<std::uint64_t, 3> pepperMix{NORVANE_DP_PEPPER_MIX};

static_assert(std::char_traits<char>::length(NORVANE_DP_DOMAIN_LABEL_HEAD) == 32);
static_assert(std::char_traits<char>::length(NORVANE_DP_DOMAIN_LABEL_TAIL) == 32);
static_assert(std::char_traits<char>::length(NORVANE_DP_WRAP_SALT) == 32);
static_assert(std::char_traits<char>::length(NORVANE_DP_WRAP_INFO) == 35);
static_assert(std::char_traits<char>::length(NORVANE_DP_FALLBACK_AAD) == 54);
static_assert(std::char_traits<char>::length(NORVANE_DP_PEPPER_TABLE) == 128);

// Sealed preference envelope: derivation name "prefs:" + name, associated data + ":v1".
inline constexpr const char* preferenceNamePrefix = "prefs:";
inline constexpr const char* preferenceAadSuffix = ":v1";
// The panel client's sealed storage seals under "xboard:" + its key.
inline constexpr const char* panelStorageNamePrefix = "xboard:";

// Profile envelope: magic, the one key id that opens, derivation name "profile:" + id, and the
// associated data 0x01 + id.
inline constexpr const char* profileMagic = "ORVP";
inline constexpr std::uint32_t profileKeyId = 2;
inline constexpr const char* profileNamePrefix = "profile:";
inline constexpr char profileAadPrefix = 0x01;

// The 32-byte domain label that opens the info of every derivation of the seed.
[[nodiscard]] QByteArray domainLabel();
[[nodiscard]] QByteArray wrapSalt();
// The 32-byte pepper of the fallback wrap key, assembled at run time from the tables.
[[nodiscard]] QByteArray fallbackPepper();
// 32 bytes built at run time: for each position, the table entry the index names, combined by
// exclusive-or with the position's mixed mask cut to maskBits. Build constants assembled this
// way never stand in the binary as one literal.
[[nodiscard]] QByteArray assembleFromTable(const QByteArray& table,
                                           const std::array<int, 32>& index, std::uint8_t maskBits);

} // namespace norvane::foundation::protection
