/*
 * Follows a theme colour from its sources to the finished scheme. Hex text and system services
 * supply candidate colours, schemeSeed picks one of them by precedence, ColorSchemeFamily turns it
 * into schemes and signals when they change, and applyPureBlack adjusts a finished dark scheme.
 * The tests use plain values and a scripted colour source, so the results do not depend on the
 * desktop they run on.
 */
#include "shell/color/hct.h"
#include "shell/theme/color_ext.h"
#include "shell/theme/color_scheme_provider.h"
#include "shell/theme/pure_black.h"
#include "shell/theme/system_colors.h"

#include "support/log_capture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace norvane::shell;
using color::Brightness;
using color::ColorScheme;
using color::SchemeRole;
using norvane::foundation::ColorSchemeVariant;
using norvane::foundation::ThemeProps;

// The amount is a percentage of lightness. Amounts below 1 return the colour unchanged, and
// amounts above 100 give opaque black.
TEST(ColorExt, DarkenFollowsTheAmountRules) {
    const QColor purple = QColor::fromRgb(103, 80, 164);
    EXPECT_EQ(ColorExt::darken(purple, 0), purple);
    EXPECT_EQ(ColorExt::darken(purple, 0.5), purple);
    EXPECT_EQ(ColorExt::darken(purple, 101), QColor::fromRgb(0, 0, 0));
    // The source alpha of 40 is dropped here: past 100 the result is a fixed black, not a darkened
    // copy.
    EXPECT_EQ(ColorExt::darken(QColor::fromRgba(qRgba(10, 20, 30, 40)), 150).alpha(), 255);

    // Lightness 0.05 lowered by 0.1 clamps to 0: black.
    const QColor dim = QColor::fromHslF(0.6f, 0.5f, 0.05f);
    EXPECT_EQ(ColorExt::darken(dim, 10).lightnessF(), 0.0f);

    // Within the normal range only lightness moves: 0.5 - 20 / 100 = 0.3, with hue and alpha kept.
    // The tolerances absorb the rounding of the HSL and RGB conversions.
    const QColor half = QColor::fromHslF(0.3f, 0.4f, 0.5f, 0.5f);
    const QColor darker = ColorExt::darken(half, 20);
    EXPECT_NEAR(darker.hslHueF(), 0.3, 0.01);
    EXPECT_NEAR(darker.lightnessF(), 0.3, 0.01);
    EXPECT_NEAR(darker.alphaF(), 0.5, 0.01);
}

TEST(ColorExt, ParseHexColor) {
    struct Case {
        std::optional<QString> text;
        std::optional<QRgb> argb;
    };
    // Hash signs are dropped wherever they stand, so ##67#50A4 is read as 6750A4. Six digits get
    // an opaque FF in front, while eight already carry their alpha. A non-hex digit, or nothing
    // left after the hashes, gives no colour.
    const Case cases[] = {
        {QStringLiteral("#6750A4"), 0xFF6750A4},
        {QStringLiteral("6750A4"), 0xFF6750A4},
        {QStringLiteral("#806750A4"), 0x806750A4},
        {QStringLiteral("##67#50A4"), 0xFF6750A4},
        {QStringLiteral("FFFFF"), 0x000FFFFF}, // five digits are read as they stand: alpha 0
        {QStringLiteral("#6750G4"), std::nullopt},
        {QStringLiteral("#"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto color = parseHexColor(c.text);
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        // This must be an assertion that stops the test, since c.argb is dereferenced below on the
        // strength of it.
        ASSERT_EQ(color.has_value(), c.argb.has_value());
        if (color) {
            EXPECT_EQ(color->rgba(), *c.argb);
        }
    }
}

TEST(PureBlack, ReplacesSurfaceAndOneContainerOnly) {
    const ColorScheme dark =
        ColorScheme::fromSeed(0xFF6750A4, Brightness::dark, ColorSchemeVariant::tonalSpot);
    // Switched off, the function must hand the scheme back equal in every role.
    EXPECT_EQ(applyPureBlack(dark, false), dark);

    const ColorScheme black = applyPureBlack(dark, true);
    EXPECT_EQ(black.argb(SchemeRole::surface), 0xFF000000u);
    EXPECT_EQ(black.argb(SchemeRole::surfaceContainer),
              ColorExt::darken(dark.color(SchemeRole::surfaceContainer), 10).rgba());
    // The two changed roles were checked above; the loop makes sure that nothing else moved,
    // including the neighbouring container roles.
    for (int i = 0; i < color::schemeRoleCount; ++i) {
        const auto role = SchemeRole(i);
        if (role != SchemeRole::surface && role != SchemeRole::surfaceContainer) {
            EXPECT_EQ(black.argb(role), dark.argb(role)) << color::schemeRoleNames[size_t(i)];
        }
    }
}

// The order is the given seed, the stored colour unless it is ignored, the system palette, then
// the accent colour. Most cases also supply a lower-ranked source, so a swapped order shows up as
// a wrong seed.
TEST(SchemeSeed, FollowsThePrecedenceOfItsSources) {
    ThemeProps stored;
    stored.primaryColor = 0xFF6750A4;
    const ThemeProps unset;

    CorePalette palette;
    palette.primary = color::TonalPalette::fromHueAndChroma(140, 40);
    SystemColors withPalette;
    withPalette.corePalette = palette;
    SystemColors withAccent;
    withAccent.accentColor = QColor::fromRgb(0x11, 0x22, 0x33);
    const SystemColors none;

    // theme and system are references, so the objects they name must be declared before the table
    // and outlive it.
    struct Case {
        const char* name;
        ColorSchemeArgs args;
        const ThemeProps& theme;
        const SystemColors& system;
        color::Argb seed;
    };
    // The palette gives tone 40 for light and tone 80 for dark, so the same palette yields two
    // different seeds. With neither palette nor accent set, the seed is the accent colour that a
    // fresh SystemColors starts with.
    const Case cases[] = {
        {"given seed wins",
         {Brightness::light, 0xFF00FF00, false},
         stored,
         withPalette,
         0xFF00FF00},
        {"stored colour", {Brightness::dark, std::nullopt, false}, stored, withPalette, 0xFF6750A4},
        {"stored colour ignored: palette light",
         {Brightness::light, std::nullopt, true},
         stored,
         withPalette,
         palette.primary.tone(40)},
        {"palette dark",
         {Brightness::dark, std::nullopt, false},
         unset,
         withPalette,
         palette.primary.tone(80)},
        {"accent", {Brightness::light, std::nullopt, true}, stored, withAccent, 0xFF112233},
        {"nothing: default accent",
         {Brightness::light, std::nullopt, false},
         unset,
         none,
         0xFFD8C0C3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(schemeSeed(c.args, c.theme, c.system), c.seed) << c.name;
}

TEST(ColorSchemeFamily, RegeneratesOnlyForSeedOrVariantChanges) {
    ColorSchemeFamily family;
    QSignalSpy changed(&family, &ColorSchemeFamily::changed);
    ThemeProps theme;
    theme.primaryColor = 0xFF6750A4;
    theme.schemeVariant = ColorSchemeVariant::tonalSpot;
    // The first theme differs from the family's initial state, which accounts for one signal;
    // later counts build on it.
    family.setTheme(theme);
    ASSERT_EQ(changed.count(), 1);

    for (const auto brightness : {Brightness::light, Brightness::dark}) {
        EXPECT_EQ(family.scheme({brightness, std::nullopt, false}),
                  ColorScheme::fromSeed(0xFF6750A4, brightness, ColorSchemeVariant::tonalSpot));
        // Ignoring the stored colour falls back to the default accent.
        EXPECT_EQ(family.scheme({brightness, std::nullopt, true}),
                  ColorScheme::fromSeed(0xFFD8C0C3, brightness, ColorSchemeVariant::tonalSpot));
    }

    // Pure black and text scale take no part in generating a scheme. Signalling for them would
    // make listeners rebuild colours that are equal to the old ones.
    theme.pureBlack = true;
    theme.textScale.enable = true;
    family.setTheme(theme);
    EXPECT_EQ(changed.count(), 1);

    // The seed stays the same here, so the second signal and the new colours come from the variant
    // alone.
    theme.schemeVariant = ColorSchemeVariant::vibrant;
    family.setTheme(theme);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(family.scheme({Brightness::light, std::nullopt, false}),
              ColorScheme::fromSeed(0xFF6750A4, Brightness::light, ColorSchemeVariant::vibrant));
}

TEST(ColorSchemeFamily, MemberNameCarriesItsKey) {
    // The adjacent literals join without a separator, so the argument text follows the provider
    // name directly. An absent seed is spelt null, which keeps it distinct from a given colour.
    EXPECT_EQ(ColorSchemeFamily::memberName({Brightness::dark, std::nullopt, true}),
              QStringLiteral("genColorSchemeProvider"
                             "ColorSchemeArgs(brightness: Brightness.dark, seedColor: null, "
                             "ignoreConfig: true)"));
}

namespace {
// A colour source whose two answers are set separately: each can throw, be absent or return a
// value. The failure flag wins over a value that is also set.
class ScriptedColors final : public SystemColorSource {
public:
    bool failPalette = false;
    bool failAccent = false;
    std::optional<CorePalette> palette;
    std::optional<QColor> accent;

    std::optional<CorePalette> corePalette() override {
        if (failPalette)
            throw std::runtime_error("no palette service");
        return palette;
    }
    std::optional<QColor> accentColor() override {
        if (failAccent)
            throw std::runtime_error("no accent service");
        return accent;
    }
};
} // namespace

TEST(LoadSystemColors, FailuresLeaveTheDefaults) {
    // The capture has to exist before the load, because the message is logged during that call.
    norvane::test::LogCapture logs;
    ScriptedColors source;
    source.failPalette = true;
    source.failAccent = true;
    // Both calls throw, and neither exception may leave loadSystemColors. The palette stays absent
    // and the accent keeps its default.
    const SystemColors failed = loadSystemColors(source);
    EXPECT_FALSE(failed.corePalette);
    EXPECT_EQ(failed.accentColor.rgba(), defaultAccentColor);
    EXPECT_TRUE(logs.contains(QStringLiteral("system accent colour unavailable")));

    // A source that answers with nothing is not an error, yet it ends at the same default accent
    // as a failing one.
    ScriptedColors empty;
    EXPECT_EQ(loadSystemColors(empty).accentColor.rgba(), defaultAccentColor);

    ScriptedColors given;
    // A default-constructed palette still counts as present: presence is decided by the optional,
    // not by the palette's contents.
    given.palette = CorePalette{};
    given.accent = QColor::fromRgb(1, 2, 3);
    const SystemColors loaded = loadSystemColors(given);
    EXPECT_TRUE(loaded.corePalette);
    EXPECT_EQ(loaded.accentColor, QColor::fromRgb(1, 2, 3));
}
