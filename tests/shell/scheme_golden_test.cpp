/*
 * Builds a ColorScheme for each golden case and compares it role by role with the colours stored
 * in the JSON document. The role names are checked first, because the main loop uses them as keys
 * into a case's colours. Differences are all counted, but described one by one only up to a limit.
 */
#include "shell/color/color_scheme.h"

#include "shell/scheme_vectors.h"

#include <boost/describe/enum_from_string.hpp>
#include <gtest/gtest.h>

using namespace norvane::shell::color;

// Every role of every case must match the reference generator exactly.
TEST(SchemeGolden, EveryRoleMatchesReference) {
    const auto& doc = norvane::test::schemeVectors();
    // 5 * 9 * 2 = 90 is a lower bound, so cases can be added without touching the test.
    ASSERT_GE(doc["cases"].size(), size_t(5 * 9 * 2));
    ASSERT_EQ(doc["roles"].size(), size_t(schemeRoleCount));
    for (int i = 0; i < schemeRoleCount; ++i)
        ASSERT_EQ(doc["roles"][size_t(i)].get<std::string>(), schemeRoleNames[size_t(i)]);

    int mismatches = 0;
    for (const auto& c : doc["cases"]) {
        SchemeVariant variant{};
        // The lookup is by enumerator name; an unknown name ends the test rather than comparing
        // with the zero variant.
        ASSERT_TRUE(
            boost::describe::enum_from_string(c["variant"].get<std::string>().c_str(), variant));
        const bool dark = c["dark"].get<bool>();
        const ColorScheme scheme =
            ColorScheme::fromSeed(norvane::test::parseArgb(c["seed"]),
                                  dark ? Brightness::dark : Brightness::light, variant);
        for (int i = 0; i < schemeRoleCount; ++i) {
            const auto name = std::string(schemeRoleNames[size_t(i)]);
            const Argb expected = norvane::test::parseArgb(c["colors"][name]);
            const Argb actual = scheme.argb(SchemeRole(i));
            // The counter runs on past 20, so the final check still reports the true total.
            if (expected != actual && ++mismatches <= 20) {
                ADD_FAILURE() << c["seed"].get<std::string>() << " "
                              << c["variant"].get<std::string>() << (dark ? " dark " : " light ")
                              << name << ": expected " << std::hex << expected << " got " << actual;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}
