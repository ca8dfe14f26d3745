/*
 * Chooses a seed colour by precedence and caches the scheme generated from it under its key. The
 * setters empty the cache when an input of the schemes is replaced and then emit changed(), upon
 * which listeners ask for their scheme again.
 */
#include "shell/theme/color_scheme_provider.h"

namespace norvane::shell {

color::Argb schemeSeed(const ColorSchemeArgs& args, const foundation::ThemeProps& theme,
                       const SystemColors& system) {
    if (args.seedColor)
        return *args.seedColor;
    // The mask keeps the low 32 bits, so a stored -1 becomes 0xFFFFFFFF.
    if (!args.ignoreConfig && theme.primaryColor)
        return color::Argb(quint64(*theme.primaryColor) & 0xFFFFFFFFu);
    if (system.corePalette)
        return system.corePalette->primary.tone(args.brightness == color::Brightness::dark ? 80
                                                                                           : 40);
    return system.accentColor.rgba();
}

void ColorSchemeFamily::setTheme(const foundation::ThemeProps& theme) {
    // Compared before m_theme is overwritten, or no difference would be found.
    const bool schemeInputsChanged =
        theme.primaryColor != m_theme.primaryColor || theme.schemeVariant != m_theme.schemeVariant;
    m_theme = theme;
    if (schemeInputsChanged) {
        // Emptied before the signal, since a directly connected listener calls scheme() during the
        // emit.
        m_cache.clear();
        Q_EMIT changed();
    }
}

void ColorSchemeFamily::setSystemColors(const SystemColors& system) {
    m_system = system;
    m_cache.clear();
    Q_EMIT changed();
}

// The reference points into the cache and ends with the next clear; copy the scheme to keep it.
const color::ColorScheme& ColorSchemeFamily::scheme(const ColorSchemeArgs& args) {
    auto it = m_cache.find(args);
    if (it == m_cache.end()) {
        const color::Argb seed = schemeSeed(args, m_theme, m_system);
        it = m_cache
                 .emplace(args, color::ColorScheme::fromSeed(seed, args.brightness,
                                                             m_theme.schemeVariant))
                 .first;
    }
    return it->second;
}

QString ColorSchemeFamily::memberName(const ColorSchemeArgs& args) {
    return QString::fromLatin1(familyName) + foundation::toText(args);
}

} // namespace norvane::shell
