/*
 * Exposes a colour scheme to QML as one read-only property per role. The whole scheme is replaced
 * in setScheme(), and a single signal tells all the bindings to read again; each accessor then
 * fetches its colour from the stored scheme through role(). Theme derives from this class and
 * feeds it from its settings, while SeedScheme holds an instance as a member and feeds it from a
 * seed colour. A new role needs both an accessor and a Q_PROPERTY line, as neither is generated
 * from the role table.
 */
#pragma once

#include "shell/color/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// Every role of one colour scheme as QML properties. Theme is the app's; SeedColorTheme gives
// its children another.
class SchemeColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("schemes come from Theme or SeedColorTheme")
    Q_PROPERTY(bool dark READ dark NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryPaletteKeyColor READ primaryPaletteKeyColor NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryPaletteKeyColor READ secondaryPaletteKeyColor NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryPaletteKeyColor READ tertiaryPaletteKeyColor NOTIFY schemeChanged)
    Q_PROPERTY(QColor neutralPaletteKeyColor READ neutralPaletteKeyColor NOTIFY schemeChanged)
    Q_PROPERTY(QColor neutralVariantPaletteKeyColor READ neutralVariantPaletteKeyColor NOTIFY
                   schemeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY schemeChanged)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY schemeChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY schemeChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY schemeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY schemeChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY schemeChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryFixed READ primaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryFixed READ onPrimaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryFixedVariant READ onPrimaryFixedVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryFixed READ secondaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryFixedDim READ secondaryFixedDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryFixed READ onSecondaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryFixedVariant READ onSecondaryFixedVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryFixed READ tertiaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryFixedDim READ tertiaryFixedDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryFixed READ onTertiaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryFixedVariant READ onTertiaryFixedVariant NOTIFY schemeChanged)

public:
    // The constructor generates no scheme; until the first setScheme() the roles come from a
    // default-constructed ColorScheme.
    explicit SchemeColors(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(SchemeColors)

    [[nodiscard]] const color::ColorScheme& scheme() const { return m_scheme; }
    // Neither a slot nor invokable, so QML cannot call it. On a Theme, a scheme set from outside
    // lasts until the next refresh() replaces it.
    void setScheme(const color::ColorScheme& scheme);

    // Taken from the stored scheme and not from the theme mode, so it agrees with the colours
    // handed out beside it.
    [[nodiscard]] bool dark() const { return m_scheme.brightness() == color::Brightness::dark; }
    // The single way from a role to its colour, used by all the accessors below. QML can't call it
    // and goes through the named properties.
    [[nodiscard]] QColor role(color::SchemeRole role) const { return m_scheme.color(role); }
    // Role names in scheme order, for galleries and pickers.
    Q_INVOKABLE QStringList roleNames() const;

    // The key colours characterise the palettes that the other roles take their tones from. In
    // Material the primary one need not equal the seed, because the variant may change its chroma.
    [[nodiscard]] QColor primaryPaletteKeyColor() const {
        return role(color::SchemeRole::primaryPaletteKeyColor);
    }
    [[nodiscard]] QColor secondaryPaletteKeyColor() const {
        return role(color::SchemeRole::secondaryPaletteKeyColor);
    }
    [[nodiscard]] QColor tertiaryPaletteKeyColor() const {
        return role(color::SchemeRole::tertiaryPaletteKeyColor);
    }
    // Neutral and neutral variant are separate palettes: in Material the first feeds the surfaces,
    // the second the outlines and the variant surface roles.
    [[nodiscard]] QColor neutralPaletteKeyColor() const {
        return role(color::SchemeRole::neutralPaletteKeyColor);
    }
    [[nodiscard]] QColor neutralVariantPaletteKeyColor() const {
        return role(color::SchemeRole::neutralVariantPaletteKeyColor);
    }
    // Not touched by applyPureBlack, so with pure black on it keeps its generated colour while
    // surface turns black.
    [[nodiscard]] QColor background() const { return role(color::SchemeRole::background); }
    [[nodiscard]] QColor onBackground() const { return role(color::SchemeRole::onBackground); }
    // Opaque black when it comes from a dark Theme with pure black on. SeedScheme doesn't apply
    // that option, so there the generated colour stays.
    [[nodiscard]] QColor surface() const { return role(color::SchemeRole::surface); }
    // In Material, dim is the darker and bright the lighter of these two in both brightnesses, so
    // they don't swap when the theme turns dark.
    [[nodiscard]] QColor surfaceDim() const { return role(color::SchemeRole::surfaceDim); }
    [[nodiscard]] QColor surfaceBright() const { return role(color::SchemeRole::surfaceBright); }
    // The five container roles go from least to most emphasis. In Material that means ever darker
    // tones in a light scheme and ever lighter ones in a dark scheme, so choose by emphasis and
    // not by lightness.
    [[nodiscard]] QColor surfaceContainerLowest() const {
        return role(color::SchemeRole::surfaceContainerLowest);
    }
    [[nodiscard]] QColor surfaceContainerLow() const {
        return role(color::SchemeRole::surfaceContainerLow);
    }
    // The one container role that applyPureBlack darkens; the other four keep their generated
    // tones.
    [[nodiscard]] QColor surfaceContainer() const {
        return role(color::SchemeRole::surfaceContainer);
    }
    [[nodiscard]] QColor surfaceContainerHigh() const {
        return role(color::SchemeRole::surfaceContainerHigh);
    }
    [[nodiscard]] QColor surfaceContainerHighest() const {
        return role(color::SchemeRole::surfaceContainerHighest);
    }
    // Content colour for surface and the surface containers. Pure black leaves it as generated.
    [[nodiscard]] QColor onSurface() const { return role(color::SchemeRole::onSurface); }
    [[nodiscard]] QColor surfaceVariant() const { return role(color::SchemeRole::surfaceVariant); }
    // Meant for content of lower emphasis, which Material allows on the plain surface roles as
    // well as on surfaceVariant.
    [[nodiscard]] QColor onSurfaceVariant() const {
        return role(color::SchemeRole::onSurfaceVariant);
    }
    // The inverse roles are for an element that must stand out from the page, such as a snack bar:
    // dark in a light scheme, light in a dark one.
    [[nodiscard]] QColor inverseSurface() const { return role(color::SchemeRole::inverseSurface); }
    [[nodiscard]] QColor inverseOnSurface() const {
        return role(color::SchemeRole::inverseOnSurface);
    }
    // Material gives outline enough contrast for borders that matter, such as a text field's;
    // outlineVariant is fainter and suits dividers.
    [[nodiscard]] QColor outline() const { return role(color::SchemeRole::outline); }
    [[nodiscard]] QColor outlineVariant() const { return role(color::SchemeRole::outlineVariant); }
    // Shadow and scrim are black in Material at either brightness, so the transparency has to come
    // from whoever draws them.
    [[nodiscard]] QColor shadow() const { return role(color::SchemeRole::shadow); }
    [[nodiscard]] QColor scrim() const { return role(color::SchemeRole::scrim); }
    [[nodiscard]] QColor surfaceTint() const { return role(color::SchemeRole::surfaceTint); }
    // The accent that follows the seed most closely. Each accent comes as a pair, and onPrimary is
    // made to be legible on primary; take both from the same object, since another scheme's
    // partner may lack contrast.
    [[nodiscard]] QColor primary() const { return role(color::SchemeRole::primary); }
    [[nodiscard]] QColor onPrimary() const { return role(color::SchemeRole::onPrimary); }
    // A quieter fill than primary, with a partner of its own: onPrimary is not meant for it.
    [[nodiscard]] QColor primaryContainer() const {
        return role(color::SchemeRole::primaryContainer);
    }
    [[nodiscard]] QColor onPrimaryContainer() const {
        return role(color::SchemeRole::onPrimaryContainer);
    }
    // The accent for use on inverseSurface, where primary would have the tone made for the
    // opposite brightness.
    [[nodiscard]] QColor inversePrimary() const { return role(color::SchemeRole::inversePrimary); }
    // Generated from the same seed as primary but from another palette, so a new seed moves the
    // secondary roles too.
    [[nodiscard]] QColor secondary() const { return role(color::SchemeRole::secondary); }
    [[nodiscard]] QColor onSecondary() const { return role(color::SchemeRole::onSecondary); }
    [[nodiscard]] QColor secondaryContainer() const {
        return role(color::SchemeRole::secondaryContainer);
    }
    [[nodiscard]] QColor onSecondaryContainer() const {
        return role(color::SchemeRole::onSecondaryContainer);
    }
    // The third accent palette, again derived from the seed; its four roles pair up in the same
    // way as primary's.
    [[nodiscard]] QColor tertiary() const { return role(color::SchemeRole::tertiary); }
    [[nodiscard]] QColor onTertiary() const { return role(color::SchemeRole::onTertiary); }
    [[nodiscard]] QColor tertiaryContainer() const {
        return role(color::SchemeRole::tertiaryContainer);
    }
    [[nodiscard]] QColor onTertiaryContainer() const {
        return role(color::SchemeRole::onTertiaryContainer);
    }
    // Material keeps the error roles red whatever the seed, so an error stays recognisable under
    // any user colour.
    [[nodiscard]] QColor error() const { return role(color::SchemeRole::error); }
    [[nodiscard]] QColor onError() const { return role(color::SchemeRole::onError); }
    [[nodiscard]] QColor errorContainer() const { return role(color::SchemeRole::errorContainer); }
    [[nodiscard]] QColor onErrorContainer() const {
        return role(color::SchemeRole::onErrorContainer);
    }
    // Fixed roles have the same tone in light and dark schemes in Material, unlike
    // primaryContainer, which changes with the brightness.
    [[nodiscard]] QColor primaryFixed() const { return role(color::SchemeRole::primaryFixed); }
    [[nodiscard]] QColor primaryFixedDim() const {
        return role(color::SchemeRole::primaryFixedDim);
    }
    // Legible on both primaryFixed and primaryFixedDim; the variant below is the lower-emphasis
    // choice for the same two fills.
    [[nodiscard]] QColor onPrimaryFixed() const { return role(color::SchemeRole::onPrimaryFixed); }
    [[nodiscard]] QColor onPrimaryFixedVariant() const {
        return role(color::SchemeRole::onPrimaryFixedVariant);
    }
    [[nodiscard]] QColor secondaryFixed() const { return role(color::SchemeRole::secondaryFixed); }
    [[nodiscard]] QColor secondaryFixedDim() const {
        return role(color::SchemeRole::secondaryFixedDim);
    }
    // Pair it with the fixed secondary fills and not with secondaryContainer, whose tone changes
    // with the brightness while this one doesn't.
    [[nodiscard]] QColor onSecondaryFixed() const {
        return role(color::SchemeRole::onSecondaryFixed);
    }
    [[nodiscard]] QColor onSecondaryFixedVariant() const {
        return role(color::SchemeRole::onSecondaryFixedVariant);
    }
    [[nodiscard]] QColor tertiaryFixed() const { return role(color::SchemeRole::tertiaryFixed); }
    [[nodiscard]] QColor tertiaryFixedDim() const {
        return role(color::SchemeRole::tertiaryFixedDim);
    }
    // Stays put between light and dark along with its fill, so the pair needs no switch on dark().
    [[nodiscard]] QColor onTertiaryFixed() const {
        return role(color::SchemeRole::onTertiaryFixed);
    }
    [[nodiscard]] QColor onTertiaryFixedVariant() const {
        return role(color::SchemeRole::onTertiaryFixedVariant);
    }

Q_SIGNALS:
    // Shared by every property above, so one emit makes QML read all bound roles again, even when
    // a single colour differs.
    void schemeChanged();

private:
    // Private so that Theme too must go through setScheme(); a direct write would leave QML
    // showing the old colours.
    color::ColorScheme m_scheme;
};

} // namespace norvane::shell
