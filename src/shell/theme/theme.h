/*
 * Gathers the inputs of the colour scheme and the text scale in one object and offers them to QML
 * as bindable properties. The inputs are the theme settings, the platform's dark state and the
 * system text factor, each held in a field with a usable default. Bindings learn of changes
 * through just two signals, one for the colour inputs and one for whatever depends on text size.
 * The fonts are not stored: every read builds one from the current scale, so a font a caller has
 * copied does not follow later changes.
 */
#pragma once

#include "shell/theme/color_scheme_provider.h"
#include "shell/theme/scheme_colors.h"
#include "shell/theme/type_scale.h"

#include <QFont>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough here, because create() takes both engines by pointer only.
class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// The app's theme for QML: every role of the current scheme (Theme.primary, ...), the type
// scale at the current text scale (Theme.bodyMedium is a font) and the icon font. The scheme
// follows the stored theme settings, the system colours, the brightness and pure black.
class Theme final : public norvane::shell::SchemeColors {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Dark by the theme mode: dark, or system while the platform is dark. Setting it fixes the
    // mode to light or dark.
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY inputsChanged)
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY inputsChanged)
    Q_PROPERTY(bool pureBlack READ pureBlack WRITE setPureBlack NOTIFY inputsChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor WRITE setPrimaryColor NOTIFY inputsChanged)
    Q_PROPERTY(QString schemeVariant READ schemeVariant WRITE setSchemeVariant NOTIFY inputsChanged)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(
        qreal systemTextScale READ systemTextScale WRITE setSystemTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    // The card shape below AppFrame: rounded by 16, no border line.
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(qreal cardBorderWidth MEMBER cardBorderWidth CONSTANT)
    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY textScaleChanged)

public:
    // Keep the parent without a default value: with one, the class would be default constructible,
    // and QML would prefer that constructor and bypass create().
    explicit Theme(QObject* parent);
    Q_DISABLE_COPY_MOVE(Theme)

    // The instance QML gets: the one the app installed, else a fresh one owned by the engine.
    // (No default constructor, so that QML goes through this.)
    static Theme* create(QQmlEngine* engine, QJSEngine* js);
    // Install the theme before any QML reads Theme. An engine asks create() for its singleton once
    // and keeps the answer, so a later install does not replace it there.
    static void setAppInstance(Theme* theme);

    // Gives out the member itself, so the reference lives only as long as this Theme, and the
    // accessor emits nothing when a caller changes the family through it.
    [[nodiscard]] ColorSchemeFamily& family() { return m_family; }
    void setThemeProps(const foundation::ThemeProps& props);
    // A reference to the live settings, not a snapshot. Copy it to compare the values before and
    // after a change.
    [[nodiscard]] const foundation::ThemeProps& themeProps() const { return m_props; }
    void setSystemColors(const SystemColors& colors);

    // Has no field of its own. It depends on both the mode in the settings and the platform's
    // state, so a change to either can alter it.
    [[nodiscard]] bool darkTheme() const;
    void setDarkTheme(bool dark);
    [[nodiscard]] bool systemDark() const { return m_systemDark; }
    void setSystemDark(bool dark);
    // Kept inside the theme settings rather than beside them, so replacing m_props replaces this
    // value too.
    [[nodiscard]] bool pureBlack() const { return m_props.pureBlack; }
    void setPureBlack(bool pureBlack);
    [[nodiscard]] QColor primaryColor() const;
    void setPrimaryColor(const QColor& color);
    [[nodiscard]] QString schemeVariant() const;
    void setSchemeVariant(const QString& name);

    // The scale that every font getter multiplies by. It is a separate field from the system's
    // factor, and QML can read it but not write it.
    [[nodiscard]] qreal textScale() const { return m_textScale; }
    [[nodiscard]] qreal systemTextScale() const { return m_systemTextScale; }
    void setSystemTextScale(qreal factor);
    [[nodiscard]] static QString iconFontFamily();
    // Both shape values are declared CONSTANT, so QML bindings get no signal for them. Assigning
    // them after QML has read them would leave those bindings on the old numbers.
    qreal cardRadius = 16;
    qreal cardBorderWidth = 0;

    // The font getters all follow this pattern: look up the role's style and scale its size. At
    // scale 1.5 this one gives 57 * 1.5 = 85.5, rounded to 86 pixels.
    [[nodiscard]] QFont displayLarge() const {
        return fontFor(TextRole::displayLarge, m_textScale);
    }
    [[nodiscard]] QFont displayMedium() const {
        return fontFor(TextRole::displayMedium, m_textScale);
    }
    [[nodiscard]] QFont displaySmall() const {
        return fontFor(TextRole::displaySmall, m_textScale);
    }
    [[nodiscard]] QFont headlineLarge() const {
        return fontFor(TextRole::headlineLarge, m_textScale);
    }
    [[nodiscard]] QFont headlineMedium() const {
        return fontFor(TextRole::headlineMedium, m_textScale);
    }
    [[nodiscard]] QFont headlineSmall() const {
        return fontFor(TextRole::headlineSmall, m_textScale);
    }
    [[nodiscard]] QFont titleLarge() const { return fontFor(TextRole::titleLarge, m_textScale); }
    [[nodiscard]] QFont titleMedium() const { return fontFor(TextRole::titleMedium, m_textScale); }
    [[nodiscard]] QFont titleSmall() const { return fontFor(TextRole::titleSmall, m_textScale); }
    [[nodiscard]] QFont bodyLarge() const { return fontFor(TextRole::bodyLarge, m_textScale); }
    [[nodiscard]] QFont bodyMedium() const { return fontFor(TextRole::bodyMedium, m_textScale); }
    [[nodiscard]] QFont bodySmall() const { return fontFor(TextRole::bodySmall, m_textScale); }
    // Has the same size, weight and spacing as titleSmall in the style table, so the two fonts
    // come out alike at any scale.
    [[nodiscard]] QFont labelLarge() const { return fontFor(TextRole::labelLarge, m_textScale); }
    [[nodiscard]] QFont labelMedium() const { return fontFor(TextRole::labelMedium, m_textScale); }
    [[nodiscard]] QFont labelSmall() const { return fontFor(TextRole::labelSmall, m_textScale); }

Q_SIGNALS:
    // Shared by five properties, so one emission makes QML read all of them again, including
    // darkTheme, which can change when another input does.
    void inputsChanged();
    // Has to follow every change of m_textScale, since the font properties have no other notifier.
    void textScaleChanged();

private:
    void refresh();

    ColorSchemeFamily m_family;
    // Together with m_systemDark below, gives a complete set of inputs before any stored settings
    // or platform state have arrived.
    foundation::ThemeProps m_props = foundation::ThemeProps::defaultTheme();
    bool m_systemDark = false;
    // Both scales start at 1, so until a factor is set the fonts have the plain sizes of the style
    // table.
    qreal m_systemTextScale = 1.0;
    qreal m_textScale = 1.0;
    // Does not keep the theme alive, and turns null by itself when the theme is destroyed.
    static QPointer<Theme> s_appInstance;
};

} // namespace norvane::shell
