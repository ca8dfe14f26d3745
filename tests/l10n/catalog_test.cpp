/*
 * Checks how a locale leads to a message table and how a lookup falls back to the English text its
 * caller passed. Loading a locale sets the current locale name and, if a table matches, registers
 * that table in the shared catalog; lookups then go by the current name. This state is reached
 * through static functions and outlives a single load, so the order of loads matters and a test
 * that needs a fresh start must reset it. The last two tests cover argument substitution and the
 * tables alone, without the fixture.
 */
#include "l10n/message_catalog.h"
#include "l10n_fixture.h"

#include <QMetaProperty>

#include "support/print_qt.h"

using namespace norvane::l10n;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

// What the app shows for a key whose caller passed "ENGLISH": the table's text when a table
// serves the current locale, else that passed fallback.
QString shown(const QString& key) {
    return lookupText(u"ENGLISH"_s, key);
}

} // namespace

TEST_F(L10nTest, BeforeAnyLoadEveryLookupIsEnglish) {
    EXPECT_EQ(shown(u"confirm"_s), u"ENGLISH"_s);
    // With no key, the text doubles as the message name and, when nothing is found, as the result.
    EXPECT_EQ(lookupText(u"tonalSpotScheme"_s, std::nullopt), u"tonalSpotScheme"_s);
    EXPECT_EQ(MessageCatalog::instance(), nullptr);
    EXPECT_EQ(AppTexts::current(), nullptr);
    EXPECT_THROW((void)sharedAppTexts(), std::logic_error);
}

TEST_F(L10nTest, LoadsRegisterTheMatchingTableAndMakeItsNameCurrent) {
    struct Case {
        Locale locale;
        const char* current;    // currentLocaleName after the load
        const char* registered; // the table name registered, nullptr for none
    };
    // The current name keeps the form that was asked for, while the table is the one it resolves
    // to: zh_Hans_CN stays the name but is served by zh_CN, and en_US by en. A bare zh resolves to
    // no table, so its texts stay English.
    const Case cases[] = {
        {zhCN(), "zh_CN", "zh_CN"},
        {Locale(u"zh"_s, u"Hans"_s, u"CN"_s), "zh_Hans_CN", "zh_CN"},
        {Locale(u"en"_s, std::nullopt, u"US"_s), "en_US", "en"},
        {Locale(u"ja"_s, std::nullopt, u""_s), "ja", "ja"}, // empty country: language alone
        {Locale(u"ru"_s), "ru", "ru"},
        {Locale(u"zh"_s), "zh", nullptr},
        {Locale(u"fr"_s, std::nullopt, u"FR"_s), "fr_FR", nullptr},
    };
    for (const auto& c : cases) {
        // A catalog left by an earlier case would break the check below that none exists when no
        // table matches.
        resetLocalisation();
        const auto texts = load(c.locale);
        SCOPED_TRACE(c.current);
        EXPECT_EQ(currentLocaleName(), QString::fromUtf8(c.current));
        EXPECT_EQ(AppTexts::current(), texts);
        if (c.registered) {
            EXPECT_TRUE(MessageCatalog::instance()->hasLocale(QString::fromUtf8(c.registered)));
            EXPECT_EQ(shown(u"confirm"_s),
                      tableText(QString::fromUtf8(c.registered), u"confirm"_s));
        } else {
            EXPECT_EQ(MessageCatalog::instance(), nullptr);
            EXPECT_EQ(shown(u"confirm"_s), u"ENGLISH"_s);
        }
    }
}

TEST_F(L10nTest, ThreeStartupLoadsTheLastOneStays) {
    // The start-up screen's zh_CN, then the platform's bare "zh", then the ready root's choice.
    load(zhCN());
    EXPECT_EQ(shown(u"confirm"_s), tableText(u"zh_CN"_s, u"confirm"_s));

    // startupLocale hands back the platform's bare zh unchanged. The zh_CN table registered by the
    // first load does not serve that name, so texts turn back to English.
    load(*startupLocale(std::nullopt, {Locale(u"zh"_s)}));
    EXPECT_EQ(currentLocaleName(), u"zh"_s);
    EXPECT_EQ(shown(u"confirm"_s), u"ENGLISH"_s) << "no table is named zh";

    // From the same input resolveLocale picks a locale that has a table, zh_CN, which brings the
    // Chinese texts back.
    const Locale ready = resolveLocale(std::nullopt, {Locale(u"zh"_s)});
    ASSERT_TRUE(AppTexts::delegateSupports(ready));
    const auto texts = QCoro::waitFor(AppTexts::delegateLoad(ready));
    EXPECT_EQ(currentLocaleName(), u"zh_CN"_s);
    EXPECT_EQ(shown(u"confirm"_s), tableText(u"zh_CN"_s, u"confirm"_s));
    EXPECT_EQ(AppTexts::current(), texts);
    EXPECT_FALSE(AppTexts::delegateShouldReload());
}

TEST_F(L10nTest, DelegateSupportsComparesLanguagesOnly) {
    // Script and country play no part: zh_Hant_TW passes because of zh, and en_GB because of en.
    EXPECT_TRUE(AppTexts::delegateSupports(Locale(u"zh"_s, u"Hant"_s, u"TW"_s)));
    EXPECT_TRUE(AppTexts::delegateSupports(Locale(u"en"_s, std::nullopt, u"GB"_s)));
    EXPECT_FALSE(AppTexts::delegateSupports(Locale(u"fr"_s)));
}

TEST_F(L10nTest, LoadingTwiceRegistersOnceAndStillReplacesTheTexts) {
    const auto first = load(Locale(u"ja"_s));
    MessageCatalog* catalog = MessageCatalog::instance();
    const auto second = load(Locale(u"ja"_s));
    // The catalog object stays the same, while each load makes a new texts object and puts it in
    // place as the current one.
    EXPECT_EQ(MessageCatalog::instance(), catalog);
    EXPECT_NE(first, second);
    EXPECT_EQ(AppTexts::current(), second);
}

TEST_F(L10nTest, SharedTextsAreTakenOnceAndFollowTheCurrentLocale) {
    load(Locale(u"en"_s));
    // Needs an earlier load, or it throws. The reference stays the same object after the next
    // load, yet its getters read the table of whichever locale is current when they are called.
    AppTexts& shared = sharedAppTexts();
    load(Locale(u"ru"_s));
    EXPECT_EQ(&sharedAppTexts(), &shared);
    EXPECT_EQ(shared.confirm(), tableText(u"ru"_s, u"confirm"_s));
}

TEST_F(L10nTest, FallbacksForMissingAndComputedKeys) {
    load(Locale(u"ja"_s));
    EXPECT_EQ(lookupText(u"Passed English"_s, u"noSuchKey"_s), u"Passed English"_s);
    // A computed key is both the message name and the fallback.
    EXPECT_EQ(lookupText(u"fidelityScheme"_s, std::nullopt), u"fidelityScheme"_s);
    EXPECT_EQ(lookupText(u"action_tun"_s, std::nullopt), tableText(u"ja"_s, u"action_tun"_s));
    // An empty key counts as no key.
    EXPECT_EQ(lookupText(u"zh_CN"_s, u""_s), tableText(u"ja"_s, u"zh_CN"_s));
}

TEST_F(L10nTest, ACachedMissBecomesAHitWhenItsNameIsRegistered) {
    load(Locale(u"ja"_s));
    // Changes only the name, with no table registered for it. The lookup that follows is a needed
    // step, as it stores the miss; if registering ru did not drop that entry, the last check would
    // still see English.
    setCurrentLocaleName(u"ru"_s);
    EXPECT_EQ(shown(u"confirm"_s), u"ENGLISH"_s); // ru not registered yet: cached as none
    (void)QCoro::waitFor(initializeAppMessages(u"ru"_s));
    EXPECT_EQ(shown(u"confirm"_s), tableText(u"ru"_s, u"confirm"_s));
}

TEST(SubstitutionTest, OnePassOverTheTemplate) {
    struct Case {
        const char* text;
        QStringList values;
        const char* expected;
    };
    // Inserted values are not scanned again: in the first case the value {1} stays as text, where
    // replacing one index after another would put the address in both places. A placeholder
    // without a value, a lone brace and an unclosed one are also left as they stand.
    const Case cases[] = {
        {"Connected - {0} - {1}", {u"{1}"_s, u"10.0.0.1"_s}, "Connected - {1} - 10.0.0.1"},
        {"{1} then {0}", {u"a"_s, u"b"_s}, "b then a"},
        {"Rate: {0}%", {u"{0}"_s}, "Rate: {0}%"},
        {"missing {1}", {u"a"_s}, "missing {1}"},
        {"{", {}, "{"},
        {"{x} {0", {u"a"_s}, "{x} {0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(substituteArguments(QString::fromUtf8(c.text), c.values),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(MessageTableTest, FindIsExactAndCaseSensitive) {
    const MessageTable* en = MessageTable::forLocaleName(u"en"_s);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->localeName(), u"en"_s);
    EXPECT_EQ(en->find(u"checkUpdate"_s)->text(), u"Check for updates"_s);
    EXPECT_FALSE(en->find(u"CheckUpdate"_s).has_value());
    EXPECT_FALSE(en->find(u"checkUpdat"_s).has_value());
    EXPECT_EQ(MessageTable::forLocaleName(u"EN"_s), nullptr);
    EXPECT_EQ(MessageTable::forLocaleName(u"zh"_s), nullptr);
    EXPECT_FALSE(isSupportedLocale(u"zh"_s));
    EXPECT_TRUE(messageTableExists(u"zh_CN"_s));
    // Unlike forLocaleName, which needs the exact name, this accepts hyphens and a script part.
    // Comparing pointers shows that both give the same table object.
    EXPECT_EQ(resolveMessageTable(u"zh-Hans-CN"_s), MessageTable::forLocaleName(u"zh_CN"_s));
}
