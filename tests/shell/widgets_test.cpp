/*
 * Checks the shell widgets at two levels: the functions that compute dialog bounds and field
 * borders run over tables of cases, and QML components are loaded into a window and read back
 * through their properties. The QML tests share a fixture that registers one theme and one layout
 * state as the application's instances before loading, so a test can steer a component by changing
 * those two objects. Components react to later changes, so values are read again after each step.
 */
#include "shell/layout/layout_state.h"
#include "shell/theme/theme.h"
#include "shell/widgets/widget_geometry.h"

#include "shell/qml_fixture.h"

#include <QGuiApplication>
#include <QQmlProperty>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvane::shell;
using color::SchemeRole;

TEST(DialogFrame, BodyBoundsFollowTheView) {
    struct Case {
        double w, h, width, maxHeight;
    };
    // The expected sizes fit the view less 40 in each direction, capped at 300 by 500 and not
    // below zero: 300x320 gives 260x280, 340x540 lands exactly on both caps, and 30x30 would give
    // -10 but must give 0.
    const Case cases[] = {
        {300, 320, 260, 280},
        {1600, 1000, 300, 500},
        {340, 540, 300, 500},
        {30, 30, 0, 0},
    };
    for (const auto& c : cases) {
        const QSizeF bounds = dialogBodyBounds(c.w, c.h);
        EXPECT_EQ(bounds.width(), c.width) << c.w;
        EXPECT_EQ(bounds.height(), c.maxHeight) << c.h;
    }
}

TEST(StyledTextFormField, BorderFollowsFocusAndError) {
    struct Case {
        bool focused, error;
        FieldBorder border;
    };
    // Focus decides the width and error decides the colour, so the last row, with both set,
    // expects the focused width of 2 in the error colour.
    const Case cases[] = {
        {false, false, {1, SchemeRole::outline}},
        {true, false, {2, SchemeRole::primary}},
        {false, true, {1, SchemeRole::error}},
        {true, true, {2, SchemeRole::error}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldBorder(c.focused, c.error), c.border) << c.focused << c.error;
}

class ShellQml : public ::testing::Test {
protected:
    void SetUp() override {
        Theme::setAppInstance(&theme);
        LayoutState::setAppInstance(&layout);
    }
    // Both registrations point at fixture members, so they are cleared before those members are
    // destroyed and no dangling pointer stays behind for the next test.
    void TearDown() override {
        Theme::setAppInstance(nullptr);
        LayoutState::setAppInstance(nullptr);
    }
    // Members are destroyed in reverse order, so qml, declared last, goes first, while the theme
    // and layout its items may use still exist. Keep it below them.
    Theme theme{nullptr};
    LayoutState layout{nullptr};
    norvane::test::QmlFixture qml;
};

TEST_F(ShellQml, DialogBodyScrollsWithinItsBound) {
    // A view height of 320 leaves 280 for the body, and 800 is wide enough for the 300 cap. The
    // rectangle, 900 high, can't fit, so the body must report it as content height and clip it.
    layout.setViewSize(800, 320);
    QQuickItem* root = qml.load(R"(
        Item {
            property alias dialog: dialog
            CommonDialogFrame {
                id: dialog
                title: "Title"
                actions: [ Button { text: "OK" } ]
                Rectangle { width: 10; height: 900 }
            }
        })");
    ASSERT_TRUE(root);
    auto* dialog = root->property("dialog").value<QObject*>();
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    qml.settle();
    auto* body = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->width(), 300);
    EXPECT_EQ(body->height(), 280);
    EXPECT_EQ(body->property("contentHeight").toReal(), 900);
    EXPECT_TRUE(body->clip());
}

TEST_F(ShellQml, FieldErrorTurnsTheBorderToTheErrorColour) {
    QQuickItem* field = qml.load(R"(
        StyledTextFormField {
            labelText: "E-mail"
            validate: function(text) { return text.indexOf("@") < 0 ? "Invalid e-mail" : "" }
        })");
    ASSERT_TRUE(field);
    auto* background = field->property("background").value<QQuickItem*>();
    ASSERT_TRUE(background);
    // QObject::property() does not resolve a dotted name, so the grouped border.color is read
    // through QQmlProperty. The lambda reads the current colour at each call.
    auto borderColor = [&] {
        return QQmlProperty::read(background, QStringLiteral("border.color")).value<QColor>();
    };
    EXPECT_EQ(borderColor(), theme.outline());
    // The text has no @, so indexOf returns -1 and the validator gives its message.
    field->setProperty("text", QStringLiteral("nobody"));
    QMetaObject::invokeMethod(field, "check");
    EXPECT_EQ(field->property("errorText").toString(), QStringLiteral("Invalid e-mail"));
    EXPECT_EQ(borderColor(), theme.error());
    EXPECT_EQ(QQmlProperty::read(background, QStringLiteral("border.width")).toInt(), 1);
}

// The stored primary colour and the two seeds all differ, so a scheme built from the wrong source
// fails its comparison. The variant is still expected to come from the theme.
TEST_F(ShellQml, SeedColorThemeIgnoresTheStoredColourAndFollowsBrightness) {
    theme.setPrimaryColor(QColor::fromRgba(0xFF6750A4));
    theme.setSchemeVariant(QStringLiteral("tonalSpot"));
    QQuickItem* root = qml.load(R"(
        Item {
            property alias plain: plain
            property alias seeded: seeded
            SeedColorTheme { id: plain }
            SeedColorTheme { id: seeded; seedColor: "#00ff00" }
        })");
    ASSERT_TRUE(root);
    auto colorsOf = [&](const char* name) {
        return root->property(name).value<QObject*>()->property("colors").value<SchemeColors*>();
    };
    using color::Brightness;
    using color::ColorScheme;
    using norvane::foundation::ColorSchemeVariant;
    EXPECT_EQ(colorsOf("plain")->scheme(),
              ColorScheme::fromSeed(0xFFD8C0C3, Brightness::light, ColorSchemeVariant::tonalSpot));
    EXPECT_EQ(colorsOf("seeded")->scheme(),
              ColorScheme::fromSeed(0xFF00FF00, Brightness::light, ColorSchemeVariant::tonalSpot));
    EXPECT_EQ(theme.scheme(),
              ColorScheme::fromSeed(0xFF6750A4, Brightness::light, ColorSchemeVariant::tonalSpot));

    // Nothing is loaded again: the existing component has to rebuild its scheme from the same seed
    // when the theme turns dark.
    theme.setDarkTheme(true);
    EXPECT_EQ(colorsOf("plain")->scheme(),
              ColorScheme::fromSeed(0xFFD8C0C3, Brightness::dark, ColorSchemeVariant::tonalSpot));
}

TEST_F(ShellQml, SharedViewsUnderASeedColorThemeDrawInItsScheme) {
    theme.setPrimaryColor(QColor::fromRgba(0xFF6750A4));
    theme.setSchemeVariant(QStringLiteral("tonalSpot"));
    QQuickItem* root = qml.load(R"(
        Item {
            property alias seeded: seeded
            property alias outside: outside
            property alias chip: chip
            property alias moved: moved
            property alias plain: plain
            CommonCard { id: outside; type: "filled" }
            SeedColorTheme {
                id: seeded
                seedColor: "#00ff00"
                Column {
                    CommonCard { type: "filled"; objectName: "inner" }
                    CommonChip { id: chip; label: "chip" }
                }
            }
            SeedColorTheme { id: plain }
            CommonCard { id: moved; type: "filled" }
        })");
    ASSERT_TRUE(root);
    auto objectOf = [&](const char* name) { return root->property(name).value<QQuickItem*>(); };
    auto backgroundOf = [&](QQuickItem* card) {
        auto* background = card->property("background").value<QQuickItem*>();
        return background ? background->property("color").value<QColor>() : QColor();
    };
    const auto seed = objectOf("seeded")->property("colors").value<SchemeColors*>();
    QQuickItem* inner =
        norvane::test::QmlFixture::findItem(objectOf("seeded"), QStringLiteral("inner"));
    ASSERT_TRUE(inner);
    EXPECT_NE(backgroundOf(inner), backgroundOf(objectOf("outside")));
    // Pointers are compared, not colours, so the card must hold the very SchemeColors object of
    // the seed theme around it, and the outside card the theme itself.
    EXPECT_EQ(inner->property("scheme").value<SchemeColors*>(), seed);
    EXPECT_EQ(objectOf("outside")->property("scheme").value<SchemeColors*>(), &theme);
    auto* chipBorder = objectOf("chip")->property("background").value<QQuickItem*>();
    EXPECT_EQ(QQmlProperty::read(chipBorder, QStringLiteral("border.color")).value<QColor>(),
              seed->outlineVariant());

    // A card moved under another seed takes that one's scheme, and back again.
    QQuickItem* moved = objectOf("moved");
    // The first child item of the SeedColorTheme serves as the new parent. With no children
    // value(0) gives null, which the next check catches.
    QQuickItem* plainHolder = objectOf("plain")->childItems().value(0);
    ASSERT_TRUE(plainHolder);
    moved->setParentItem(plainHolder);
    EXPECT_EQ(moved->property("scheme").value<SchemeColors*>(),
              objectOf("plain")->property("colors").value<SchemeColors*>());
    moved->setParentItem(root);
    EXPECT_EQ(moved->property("scheme").value<SchemeColors*>(), &theme);
}

TEST_F(ShellQml, PageTransitionShadowFollowsTheMovingPage) {
    QQuickItem* stack = qml.load(R"(
        PageTransition {
            id: stack
            property Item first: Rectangle { objectName: "first" }
            property Item second: Rectangle { objectName: "second" }
            initialItem: first
            function forward() { push(second) }
            function back() { pop() }
        })",
                                 {900, 600});
    ASSERT_TRUE(stack);
    auto page = [&](const char* name) { return stack->property(name).value<QQuickItem*>(); };
    auto edgePage = [&] { return stack->property("edgePage").value<QQuickItem*>(); };

    // No event processing comes between the push and the checks, so the transition is still
    // running and busy is true. The shadow belongs to the entering page.
    QMetaObject::invokeMethod(stack, "forward");
    EXPECT_TRUE(stack->property("busy").toBool());
    EXPECT_EQ(edgePage(), page("second"));

    // Popping puts the shadow on the page that leaves.
    QMetaObject::invokeMethod(stack, "back");
    EXPECT_EQ(edgePage(), page("second"));
    EXPECT_EQ(stack->property("currentItem").value<QQuickItem*>(), page("first"));
}

TEST_F(ShellQml, TitleStripDoubleClickMaximisesThenRestores) {
    QQuickItem* bar = qml.load("WindowTitleBar { width: 400 }", {400, 28});
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->property("maximised").toBool());
    const QPoint centre(200, 14);
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, {}, centre);
    // The window state may change only after further events, so this polls while they are
    // processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("maximised").toBool(); }));
    EXPECT_EQ(qml.window().windowState(), Qt::WindowMaximized);
    // Waiting out the platform's double-click interval, plus 50 ms of margin, keeps the second
    // pair of clicks from being joined to the first.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->property("maximised").toBool(); }));
    EXPECT_EQ(qml.window().windowState(), Qt::WindowNoState);
}
