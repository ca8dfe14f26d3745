/*
 * Checks Theme as the object that QML binds to: it exposes the generated scheme as named
 * properties, applies pure black according to brightness, and scales its fonts from the system or
 * stored text scale. The tests drive it through its setters and read the results back, first
 * directly and then through a loaded QML item that finds it as the app instance.
 */
#include "shell/theme/theme.h"

#include "shell/qml_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane::shell;
using color::Brightness;
using color::ColorScheme;
using color::SchemeRole;
using norvane::foundation::ColorSchemeVariant;

TEST(Theme, ExposesEveryRoleOfTheCurrentScheme) {
    Theme theme{nullptr};
    norvane::foundation::ThemeProps props;
    props.primaryColor = 0xFF6750A4;
    props.schemeVariant = ColorSchemeVariant::expressive;
    theme.setThemeProps(props);
    const ColorScheme expected =
        ColorScheme::fromSeed(0xFF6750A4, Brightness::light, ColorSchemeVariant::expressive);
    for (int i = 0; i < color::schemeRoleCount; ++i) {
        // property() takes a terminated string, so this relies on the role names being backed by
        // string literals. A role without a matching property reads as an invalid colour and fails
        // the comparison.
        const char* name = color::schemeRoleNames[size_t(i)].data();
        EXPECT_EQ(theme.property(name).value<QColor>(), expected.color(SchemeRole(i))) << name;
    }
}

TEST(Theme, PureBlackAppliesToTheDarkThemeOnly) {
    Theme theme{nullptr};
    theme.setPureBlack(true);
    // The setting is stored while the theme is light but shows no effect until the switch to dark,
    // in whichever order the two are set.
    EXPECT_NE(theme.surface(), QColor(Qt::black));
    theme.setDarkTheme(true);
    EXPECT_EQ(theme.surface(), QColor(Qt::black));
    theme.setPureBlack(false);
    EXPECT_EQ(theme.surface(),
              theme.family().scheme({Brightness::dark, {}, false}).color(SchemeRole::surface));
}

TEST(Theme, TypeScaleFollowsTheTextScale) {
    Theme theme{nullptr};
    QSignalSpy scaled(&theme, &Theme::textScaleChanged);
    EXPECT_EQ(theme.bodyMedium().pixelSize(), 14);
    // The system scale 2.0 is capped at 1.4, and 14 * 1.4 = 19.6 rounds to 20 pixels.
    theme.setSystemTextScale(2.0);
    EXPECT_EQ(theme.textScale(), 1.4);
    EXPECT_EQ(theme.bodyMedium().pixelSize(), 20);
    auto props = theme.themeProps();
    // An enabled stored scale replaces the system one, which is still 2.0, and 0.5 is raised to
    // the lower limit of 0.8.
    props.textScale = {true, 0.5};
    theme.setThemeProps(props);
    EXPECT_EQ(theme.textScale(), 0.8);
    EXPECT_EQ(theme.titleLarge().pixelSize(), 18);
    // One signal for each of the two changes of the effective scale.
    EXPECT_EQ(scaled.count(), 2);
}

TEST(Theme, QmlReadsTheAppInstance) {
    Theme theme{nullptr};
    theme.setDarkTheme(true);
    // Set before the QML is loaded, because its bindings read the instance as they are first
    // evaluated.
    Theme::setAppInstance(&theme);
    norvane::test::QmlFixture qml;
    QQuickItem* item =
        qml.load("Rectangle { color: Theme.primary; property font f: Theme.bodyMedium\n"
                 " property string icons: Theme.iconFontFamily }");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("color").value<QColor>(), theme.primary());
    EXPECT_EQ(item->property("f").value<QFont>().pixelSize(), 14);
    EXPECT_EQ(item->property("icons").toString(), QStringLiteral("Material Icons"));
    // The theme is local to this test, so the application-wide pointer must not outlive it.
    Theme::setAppInstance(nullptr);
}
