/*
 * Checks the seed colours of the theme at two levels. The first tests call plain functions that
 * take a ThemeProps and return the edited one, along with the helpers for grid size, percentages,
 * hex texts, grey levels and variant labels. The ThemePage tests then drive ThemePageState, which
 * keeps the delete mode, asks through the prompts and stores the result in the theme setting.
 * There the fake prompts supply the answer and record what was asked or announced, while the
 * colours are read back from the provider.
 */
#include "fake_prompts.h"
#include "screens/settings/theme_colors.h"
#include "screens/settings/theme_page_state.h"

#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "l10n/app_locale.h"
#include "l10n/app_texts.h"
#include "support/task_driver.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::screens::settings;
using foundation::defaultPrimaryColors;
using foundation::kDefaultPrimaryColor;

namespace {

// Builds both the inputs and the expected results. The default variant differs from the tonal spot
// that a reset writes, so a reset that left the variant alone would be noticed.
ThemeProps theme(std::optional<qint64> selected, QList<qint64> colors,
                 ColorSchemeVariant variant = ColorSchemeVariant::content) {
    ThemeProps props;
    props.primaryColor = selected;
    props.primaryColors = std::move(colors);
    props.schemeVariant = variant;
    props.pureBlack = true; // carried over by every edit
    return props;
}

TEST(SeedColors, ListOperations) {
    const QList<qint64> defaults = defaultPrimaryColors();
    // Brown, 0xFF795548, is the first of the default colours, which is why removing the first
    // entry gives the list expected after deleting it.
    QList<qint64> withoutBrown = defaults;
    withoutBrown.removeFirst();
    QList<qint64> withoutDefault = defaults;
    withoutDefault.removeOne(kDefaultPrimaryColor);
    struct Case {
        const char* name;
        ThemeProps result;
        ThemeProps expected;
    };
    const ThemeProps start = theme(kDefaultPrimaryColor, defaults);
    // Deleting the selected colour falls back to the default colour, and deleting that one leaves
    // no selection, since it is no longer in the list. Twins count by position: removing 1 from
    // {1, 2, 1} leaves {2, 1}. withAddedColor returns an optional that is empty when the colour
    // exists, so the dereference here relies on 0xFF123456 being new.
    const Case cases[] = {
        {"select the no-colour entry", withSelectedColor(start, std::nullopt),
         theme(std::nullopt, defaults)},
        {"deleting the selected brown selects the default",
         withoutColor(theme(0xFF795548, defaults), 0xFF795548),
         theme(kDefaultPrimaryColor, withoutBrown)},
        {"deleting the selected default selects nothing", withoutColor(start, kDefaultPrimaryColor),
         theme(std::nullopt, withoutDefault)},
        {"deleting another keeps the selection", withoutColor(start, 0xFF795548),
         theme(kDefaultPrimaryColor, withoutBrown)},
        {"only the first of twins goes", withoutColor(theme(std::nullopt, {1, 2, 1}), 1),
         theme(std::nullopt, {2, 1})},
        {"reset writes tonal spot", withDefaultColors(theme(std::nullopt, {5})),
         theme(kDefaultPrimaryColor, defaults, ColorSchemeVariant::tonalSpot)},
        {"adding appends without selecting", *withAddedColor(start, 0xFF123456),
         theme(kDefaultPrimaryColor, defaults + QList<qint64>{0xFF123456})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    // The same ARGB value is there already; the same colour at another alpha is not.
    EXPECT_FALSE(withAddedColor(start, 0xFF795548).has_value());
    EXPECT_TRUE(withAddedColor(start, 0x00795548).has_value());
}

TEST(SeedColors, DefaultTestIgnoresTheVariantButNotTheOrder) {
    QList<qint64> reversed = defaultPrimaryColors();
    std::reverse(reversed.begin(), reversed.end());
    struct Case {
        ThemeProps props;
        bool isDefault;
    };
    // The first entry differs from what a reset writes by its variant alone and still counts as
    // default. The others change one thing each: the order, a missing selection, another selected
    // colour.
    const Case cases[] = {
        {theme(kDefaultPrimaryColor, defaultPrimaryColors(), ColorSchemeVariant::rainbow), true},
        {theme(kDefaultPrimaryColor, reversed), false},
        {theme(std::nullopt, defaultPrimaryColors()), false},
        {theme(0xFF795548, defaultPrimaryColors()), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasDefaultColors(c.props), c.isDefault);
}

TEST(SeedColors, GridTextsAndLabels) {
    struct Grid {
        double width;
        int columns;
        double side;
    };
    // Neighbouring cells are 16 apart, so n columns lose (n - 1) * 16 of the width: 200 wide gives
    // (200 - 32) / 3 = 56. The column counts here match the width divided by 96, rounded up: 288
    // is exactly 3, and 289 already needs a fourth column, which shrinks the cells from about 85
    // to 60.25.
    for (const Grid& g : {Grid{200, 3, (200.0 - 32) / 3}, Grid{288, 3, (288.0 - 32) / 3},
                          Grid{289, 4, (289.0 - 48) / 4}, Grid{1000, 11, (1000.0 - 160) / 11}}) {
        EXPECT_EQ(colorGridFor(g.width).columns, g.columns) << g.width;
        EXPECT_DOUBLE_EQ(colorGridFor(g.width).cellSide, g.side) << g.width;
    }
    // 1.15 has no exact binary form and 1.15 * 100 comes out just below 115, so cutting off the
    // fraction would show 114%.
    for (const auto& [scale, text] : {std::pair{1.0, "100%"}, std::pair{0.8, "80%"},
                                      std::pair{1.4, "140%"}, std::pair{1.15, "115%"}})
        EXPECT_EQ(scalePercentText(scale), QString::fromLatin1(text));
    // The alpha byte is dropped and the rest padded to six digits: 0x80FF0000 reads #FF0000, and
    // zero reads #000000.
    for (const auto& [argb, text] : {std::pair<qint64, const char*>{0xFF1E90FF, "#1E90FF"},
                                     {0x00000000, "#000000"},
                                     {0x80FF0000, "#FF0000"}})
        EXPECT_EQ(colorHexText(argb), QString::fromLatin1(text));
    struct Grey {
        QColor in;
        int level;
    };
    // The levels fit a luminance weighted 0.2126, 0.7152 and 0.0722, raised by 30 and capped at
    // 255. Pure red gives about 54 + 30 = 84, black stays at 30, and white would reach 285 but
    // stops at 255. Alpha passes through, as the 128 of the first case shows.
    for (const Grey& g : {Grey{QColor(255, 0, 0, 128), 84}, Grey{QColor(0, 255, 0), 212},
                          Grey{QColor(0, 0, 255), 48}, Grey{QColor(255, 255, 255), 255},
                          Grey{QColor(0, 0, 0), 30}}) {
        EXPECT_EQ(greyed(g.in), QColor(g.level, g.level, g.level, g.in.alpha())) << g.level;
    }
    // variantLabel takes no texts as an argument, so the English ones must be loaded before the
    // labels are collected.
    test::await(l10n::AppTexts::load(l10n::Locale(QStringLiteral("en"))));
    QStringList labels;
    for (ColorSchemeVariant v : schemeVariants())
        labels << variantLabel(v);
    // The tables hold no text for fidelity: it reads as its key.
    EXPECT_EQ(labels, (QStringList{"TonalSpot", "fidelityScheme", "Monochrome", "Neutral",
                                   "Vibrant", "Expressive", "Content", "Rainbow", "FruitSalad"}));
}

class ThemePage : public test::StateTest {
protected:
    // Reads the stored setting, not the page's state, so the tests see what was really saved.
    QList<qint64> colors() { return scope.read(app::themeSettingProvider).primaryColors; }

    // Must stay ahead of the members below, which are references into it or made from it. Because
    // `answer` is such a reference, a test can change the reply between two questions.
    test::FakePrompts fake{.answer = false};
    bool& answer = fake.answer;
    QStringList& asked = fake.asked;
    QStringList& messages = fake.messages;
    SettingsPrompts prompts = fake.prompts();
};

TEST_F(ThemePage, DeleteModeAsksAndBackLeavesIt) {
    ThemePageState page(scope, prompts);
    page.enterDeleteMode(QVariant()); // the no-colour entry cannot be deleted
    EXPECT_FALSE(page.deleteMode());

    // The cast puts a qint64, the type of the colour list, into the variant; the bare literal
    // would arrive as an unsigned int.
    page.enterDeleteMode(qint64(0xFF795548));
    EXPECT_TRUE(page.deleteMode());
    page.deleteColor();
    // Lets work that deleteColor left to the event loop run before the outcome is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(page.deleteMode()); // cancelled: still in delete mode, nothing gone
    EXPECT_EQ(colors(), defaultPrimaryColors());

    answer = true;
    page.deleteColor();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.deleteMode());
    EXPECT_FALSE(colors().contains(0xFF795548));

    // back() reports whether it used the request. The first call leaves delete mode and returns
    // true, the second has nothing to leave and returns false.
    page.enterDeleteMode(qint64(0xFF03A9F4));
    EXPECT_TRUE(page.back());
    EXPECT_FALSE(page.deleteMode());
    EXPECT_FALSE(page.back()); // outside delete mode back is the page's
}

TEST_F(ThemePage, AddingAColourTwiceTellsItExists) {
    ThemePageState page(scope, prompts);
    page.addColor(QVariant()); // the palette was cancelled
    page.addColor(qint64(0xFF00FF00));
    // The repeated colour must leave the list one entry longer than the defaults, not two, and
    // produce a single message.
    page.addColor(qint64(0xFF00FF00));
    EXPECT_EQ(colors(), defaultPrimaryColors() + QList<qint64>{0xFF00FF00});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Current Color schemes already exists")});
}

} // namespace
