/*
 * Turns the theme settings and the system's brightness, colours and text scale into the scheme and
 * text scale that QML shows. Setters for single settings edit a copy of m_props and pass it to
 * setThemeProps(), which updates the family, refreshes and then signals. All results are derived
 * in refresh().
 */
#include "shell/theme/theme.h"

#include "shell/layout/text_scale.h"
#include "shell/theme/pure_black.h"
#include "shell/util/app_instance.h"

#include <QFontDatabase>
#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::shell {

// Doesn't own the theme, and becomes null when it is destroyed.
QPointer<Theme> Theme::s_appInstance;

Theme::Theme(QObject* parent) : SchemeColors(parent) {
    m_family.setTheme(m_props);
    connect(&m_family, &ColorSchemeFamily::changed, this, &Theme::refresh);
    refresh();
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    return installedOrFresh(s_appInstance);
}

void Theme::setAppInstance(Theme* theme) {
    s_appInstance = theme;
}

void Theme::setThemeProps(const foundation::ThemeProps& props) {
    if (props == m_props)
        return;
    const bool scaleChanged = props.textScale != m_props.textScale;
    m_props = props;
    // A new primary colour or variant already runs refresh() through changed(); the call below
    // covers mode, pure black and text scale.
    m_family.setTheme(props);
    refresh();
    Q_EMIT inputsChanged();
    if (scaleChanged)
        Q_EMIT textScaleChanged();
}

void Theme::setSystemColors(const SystemColors& colors) {
    // Needs no refresh() here, as the family emits changed() on every call.
    m_family.setSystemColors(colors);
}

bool Theme::darkTheme() const {
    using foundation::AppThemeMode;
    return m_props.themeMode == AppThemeMode::dark ||
           (m_props.themeMode == AppThemeMode::system && m_systemDark);
}

void Theme::setDarkTheme(bool dark) {
    foundation::ThemeProps props = m_props;
    // Either value ends following the system's brightness.
    props.themeMode = dark ? foundation::AppThemeMode::dark : foundation::AppThemeMode::light;
    setThemeProps(props);
}

void Theme::setSystemDark(bool dark) {
    if (dark == m_systemDark)
        return;
    m_systemDark = dark;
    refresh();
    Q_EMIT inputsChanged();
}

void Theme::setPureBlack(bool pureBlack) {
    foundation::ThemeProps props = m_props;
    props.pureBlack = pureBlack;
    setThemeProps(props);
}

QColor Theme::primaryColor() const {
    return m_props.primaryColor ? QColor::fromRgba(QRgb(*m_props.primaryColor)) : QColor();
}

void Theme::setPrimaryColor(const QColor& color) {
    foundation::ThemeProps props = m_props;
    props.primaryColor = color.isValid() ? std::optional<qint64>(color.rgba()) : std::nullopt;
    setThemeProps(props);
}

QString Theme::schemeVariant() const {
    return QString::fromLatin1(boost::describe::enum_to_string(m_props.schemeVariant, ""));
}

void Theme::setSchemeVariant(const QString& name) {
    foundation::ThemeProps props = m_props;
    // An unknown name leaves the settings as they were.
    if (!boost::describe::enum_from_string(name.toLatin1().constData(), props.schemeVariant))
        return;
    setThemeProps(props);
}

void Theme::setSystemTextScale(qreal factor) {
    if (factor == m_systemTextScale)
        return;
    m_systemTextScale = factor;
    // Updates m_textScale before the signal, so that listeners read the new value.
    refresh();
    Q_EMIT textScaleChanged();
}

QString Theme::iconFontFamily() {
    // Registers the font once, on the first call. A failed load gives no families, hence the
    // fallback name.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/norvane/shell/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

void Theme::refresh() {
    const bool dark = darkTheme();
    const auto brightness = dark ? color::Brightness::dark : color::Brightness::light;
    // A copy, so that pure black never reaches the family's cache, which SeedScheme reads too.
    // With no seed given, the stored primary colour comes first.
    color::ColorScheme scheme = m_family.scheme({brightness, std::nullopt, false});
    if (dark)
        scheme = applyPureBlack(scheme, m_props.pureBlack);
    setScheme(scheme);
    m_textScale = effectiveTextScale(m_props.textScale, m_systemTextScale);
}

} // namespace norvane::shell
