/*
 * Checks how locale text is parsed, how a locale is chosen, and how a name is matched to an
 * existing table. Most tests run a list of inputs against expected text forms, and where a call
 * may give no result, nullptr stands for that. The resolution and startup tests build their
 * locales with the parsers that the first two tests cover, so a broken parser shows up there too.
 */
#include "l10n/app_locale.h"
#include "l10n/locale_names.h"

#include <QSet>
#include <gtest/gtest.h>

#include "support/print_qt.h"

using namespace norvane::l10n;
using namespace Qt::StringLiterals;

namespace {

// Turns nullptr into nullopt but keeps "" as a present, empty string, so "nothing stored" and
// "stored but empty" stay apart.
std::optional<QString> text(const char* s) {
    return s ? std::optional(QString::fromUtf8(s)) : std::nullopt;
}

} // namespace

TEST(LocaleTest, FromStoredText) {
    struct Case {
        const char* stored;
        const char* expected; // text form, or nullptr for none
    };
    const Case cases[] = {
        {nullptr, nullptr},           {"zh_CN", "zh_CN"},   {"ja", "ja"},
        {"zh_Hans_CN", "zh_Hans_CN"}, {"a_b_c_d", nullptr}, {"iw", "he"},
    };
    for (const auto& c : cases) {
        const auto locale = localeFromString(text(c.stored));
        // Both sides are optionals, so a locale that fails to parse compares equal to a nullptr
        // row and is never dereferenced.
        EXPECT_EQ(locale ? std::optional(locale->toString()) : std::nullopt, text(c.expected))
            << (c.stored ? c.stored : "none");
    }
    // With three parts the middle one is the script and the last the country.
    const auto three = localeFromString(u"zh_Hans_CN"_s);
    EXPECT_EQ(three->script(), u"Hans"_s);
    EXPECT_EQ(three->country(), u"CN"_s);
}

TEST(LocaleTest, FromPlatformLanguageTag) {
    struct Case {
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {{"en-US", "en_US"},
                          {"zh-Hant-TW", "zh_Hant_TW"},
                          {"fr", "fr"},
                          {"es-419", "es_419"},
                          {"", nullptr}};
    for (const auto& c : cases) {
        const auto locale = localeFromLanguageTag(QString::fromUtf8(c.tag));
        EXPECT_EQ(locale ? std::optional(locale->toString()) : std::nullopt, text(c.expected))
            << c.tag;
    }
}

TEST(LocaleTest, ResolutionAgainstSupportedLocales) {
    // Each tag is dereferenced unchecked, so the lists may hold only tags that parse.
    const auto tags = [](std::initializer_list<const char*> list) {
        QList<Locale> out;
        for (const char* t : list)
            out.append(*localeFromLanguageTag(QString::fromUtf8(t)));
        return out;
    };
    struct Case {
        std::optional<QString> chosen;
        QList<Locale> preferred;
        const char* expected;
    };
    // Language is tried before country: zh-Hant-TW gives zh_CN although script and country differ,
    // while fr-CN reaches zh_CN only through its country. An explicit choice comes before the
    // whole preferred list.
    const Case cases[] = {
        {std::nullopt, tags({"en-US"}), "en"},
        {std::nullopt, tags({"fr-FR"}), "en"},
        {std::nullopt, tags({"zh-Hant-TW"}), "zh_CN"},
        {std::nullopt, tags({"fr-CN"}), "zh_CN"},
        {std::nullopt, tags({"fr", "ja"}), "ja"},
        {std::nullopt, tags({"ru-UA", "ja"}), "ru"},
        {std::nullopt, tags({"fr-CN", "ja"}), "ja"}, // a language match beats the country
        {std::nullopt, tags({"zh"}), "zh_CN"},
        {std::nullopt, {}, "en"},
        {u"ja"_s, tags({"zh-CN"}), "ja"},
    };
    for (const auto& c : cases) {
        const Locale resolved = resolveLocale(localeFromString(c.chosen), c.preferred);
        EXPECT_EQ(resolved.toString(), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(LocaleTest, StartupLocaleTakesTheStoredChoiceElseThePlatforms) {
    const QList<Locale> platform{*localeFromLanguageTag(u"ru-RU"_s)};
    EXPECT_EQ(startupLocale(u"ja"_s, platform)->toString(), u"ja"_s);
    EXPECT_EQ(startupLocale(std::nullopt, platform)->toString(), u"ru_RU"_s);
    // Four parts do not parse, so the stored text counts as no choice. The platform locale comes
    // back whole, as ru_RU, not narrowed to a supported one.
    EXPECT_EQ(startupLocale(u"a_b_c_d"_s, platform)->toString(), u"ru_RU"_s);
    EXPECT_FALSE(startupLocale(std::nullopt, {}).has_value());
}

TEST(LocaleNamesTest, CanonicalNames) {
    // Dashes become underscores and a two-letter region is upper-cased, but the four-letter "hans"
    // keeps its case. "C" is special only as the whole name.
    const std::pair<const char*, const char*> cases[] = {
        {"C", "en_ISO"},        {"en", "en"},           {"zh_C", "zh_C"},
        {"en-us", "en_US"},     {"fil-ph", "fil_PH"},   {"zh_Hans_CN", "zh_Hans_CN"},
        {"zh-hans", "zh_hans"}, {"english", "english"}, {"es_419", "es_419"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(canonicalLocaleName(QString::fromUtf8(name)), QString::fromUtf8(expected))
            << name;
}

TEST(LocaleNamesTest, MatchingTriesEachFormInTurn) {
    // Only a language-and-region name exists for Chinese, which is why plain "zh" finds nothing:
    // matching drops parts but does not add them.
    const QSet<QString> tables{u"en"_s, u"ja"_s, u"ru"_s, u"zh_CN"_s, u"he"_s, u"nb"_s};
    const auto exists = [&](const QString& name) { return tables.contains(name); };
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"ja", "ja"},
        {"zh-cn", "zh_CN"},      // canonical form
        {"zh_Hans_CN", "zh_CN"}, // script dropped
        {"zh-Hans-cn", "zh_CN"}, // script dropped, region upper-cased
        {"en_US", "en"},         // language alone
        {"JA", "ja"},            // language alone, lower-cased
        {"iw", "he"},            // retired code swapped
        {"iw_IL", "he"},         // swap of the language alone
        {"no", "nb"},
        {"zh", nullptr}, // only zh_CN exists
        {"zh_TW", nullptr},
        {"fr_FR", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verifyLocaleName(QString::fromUtf8(c.name), exists, std::nullopt),
                  text(c.expected))
            << c.name;
    }
    // The last argument is returned when nothing matches, even though no table has that name.
    EXPECT_EQ(verifyLocaleName(u"fr"_s, exists, u"fr"_s), u"fr"_s);
    const auto withFallback = [](const QString& name) { return name == u"fallback"; };
    // Without that argument, the name "fallback" is itself put to the predicate.
    EXPECT_EQ(verifyLocaleName(u"xx"_s, withFallback, std::nullopt), u"fallback"_s);
}
