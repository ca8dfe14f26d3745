/*
 * Keeps a scheme of its own in step with a seed colour and an attached Theme. Changes to either
 * lead to refresh(), which does nothing until a theme is set.
 */
#include "shell/theme/seed_scheme.h"

namespace norvane::shell {

SeedScheme::SeedScheme(QObject* parent) : QObject(parent) {}

QVariant SeedScheme::seedColor() const {
    return m_seedColor.isValid() ? QVariant(m_seedColor) : QVariant();
}

void SeedScheme::setSeedColor(const QVariant& value) {
    // Undefined and null both become an invalid QColor, the mark for no seed.
    const QColor color = value.isValid() && !value.isNull() ? value.value<QColor>() : QColor();
    if (color == m_seedColor)
        return;
    m_seedColor = color;
    refresh();
    Q_EMIT seedColorChanged();
}

void SeedScheme::setTheme(Theme* theme) {
    if (theme == m_theme)
        return;
    // Otherwise the former theme would go on triggering refreshes.
    disconnect(m_inputs);
    disconnect(m_family);
    m_theme = theme;
    if (theme) {
        m_inputs = connect(theme, &Theme::inputsChanged, this, &SeedScheme::refresh);
        // Reports a new variant or new system colours; inputsChanged brings the brightness.
        m_family =
            connect(&theme->family(), &ColorSchemeFamily::changed, this, &SeedScheme::refresh);
    }
    refresh();
    Q_EMIT themeChanged();
}

void SeedScheme::refresh() {
    if (!m_theme)
        return;
    ColorSchemeArgs args;
    args.brightness = m_theme->darkTheme() ? color::Brightness::dark : color::Brightness::light;
    if (m_seedColor.isValid())
        args.seedColor = m_seedColor.rgba();
    // Without a seed, the system palette or accent decides.
    args.ignoreConfig = true;
    m_colors.setScheme(m_theme->family().scheme(args));
}

} // namespace norvane::shell
