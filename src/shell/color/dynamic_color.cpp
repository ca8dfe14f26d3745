/*
 * Decides which palette and which tone each role of a scheme gets. A table built once holds a rule
 * per role: its palette, a preferred tone, and optionally backgrounds, a contrast curve and a
 * partner role. roleTone starts from the preferred tone, finds the background's final tone by
 * calling itself, and moves the tone until contrast and partner distance fit. roleArgb then takes
 * that tone from the role's palette. The recursion ends at roles without a background, so the
 * background links in the table must not form a cycle.
 */
#include "shell/color/dynamic_color.h"

#include "shell/color/contrast.h"
#include "shell/color/temperature_cache.h"

#include <cmath>
#include <functional>
#include <optional>

namespace norvane::shell::color {

namespace {

using R = SchemeRole;
using S = DynamicScheme;

// Minimum contrast ratios at contrast levels -1, 0, 0.5 and 1.
struct ContrastCurve {
    // The surface roles reuse this type with tones in place of ratios.
    double low, normal, medium, high;
    // Interpolates linearly between the neighbouring points and holds the end values outside -1 to
    // 1. With bodyText, level 0.25 lies halfway between 7 and 11 and gives 9.
    [[nodiscard]] double get(double level) const {
        if (level <= -1.0)
            return low;
        if (level < 0.0)
            return lerp(low, normal, (level - -1) / 1);
        if (level < 0.5)
            return lerp(normal, medium, (level - 0) / 0.5);
        if (level < 1.0)
            return lerp(medium, high, (level - 0.5) / 0.5);
        return high;
    }
};

// Says where roleA stands relative to roleB. nearer and farther are measured from the surface,
// while darker and lighter are absolute, so which role is the nearer one then depends on the
// brightness.
enum class Polarity { darker, lighter, nearer, farther };

// Two roles that keep a tone distance, e.g. a container and its accent.
struct ToneDeltaPair {
    R roleA, roleB;
    // The least tone distance, measured away from the surface: upwards in a dark scheme, downwards
    // in a light one.
    double delta;
    Polarity polarity;
    // When the farther role lands in tones 50 to 59, true moves both roles out and false moves
    // only the farther one.
    bool stayTogether;
};

using PaletteOf = const TonalPalette& (*)(const S&);
using ToneOf = std::function<double(const S&)>;
using BackgroundOf = std::optional<R> (*)(const S&);

// One role's entry, filled by position in the table, so the order of the fields matters. A rule
// with a background must also have a curve, and a rule with a pair must have a background, as must
// its partner have a curve: roleTone dereferences these without a test.
struct RoleRule {
    PaletteOf palette;
    ToneOf tone;
    bool isBackground = false;
    BackgroundOf background = nullptr;
    BackgroundOf secondBackground = nullptr;
    std::optional<ContrastCurve> curve = std::nullopt;
    std::optional<ToneDeltaPair> pair = std::nullopt;
};

const TonalPalette& primaryP(const S& s) {
    return s.primary;
}
const TonalPalette& secondaryP(const S& s) {
    return s.secondary;
}
const TonalPalette& tertiaryP(const S& s) {
    return s.tertiary;
}
const TonalPalette& neutralP(const S& s) {
    return s.neutral;
}
const TonalPalette& neutralVariantP(const S& s) {
    return s.neutralVariant;
}
const TonalPalette& errorP(const S& s) {
    return s.error;
}

bool isFidelity(const S& s) {
    return s.variant == SchemeVariant::fidelity || s.variant == SchemeVariant::content;
}
bool isMonochrome(const S& s) {
    return s.variant == SchemeVariant::monochrome;
}

// Of the neutral surface and surfaceContainer roles, this is the one whose tone lies closest to
// the foregrounds: the lightest in a dark scheme, the darkest in a light one. Contrast reached
// here therefore also holds on the others.
std::optional<R> highestSurface(const S& s) {
    return s.isDark ? R::surfaceBright : R::surfaceDim;
}
// Turns a constant role into a plain function, since BackgroundOf is a function pointer and cannot
// hold a capture.
template <R role> std::optional<R> on(const S&) {
    return role;
}

bool tonePrefersLightForeground(double tone) {
    return std::round(tone) < 60.0;
}

// The tone reaching the ratio against the background, lighter or darker as the background
// prefers.
double foregroundTone(double bgTone, double ratio) {
    // The Unsafe variants return 100 or 0 when the ratio is out of reach, so the real ratios are
    // measured again before choosing.
    const double lighterTone = contrast::lighterUnsafe(bgTone, ratio);
    const double darkerTone = contrast::darkerUnsafe(bgTone, ratio);
    const double lighterRatio = contrast::ratioOfTones(lighterTone, bgTone);
    const double darkerRatio = contrast::ratioOfTones(darkerTone, bgTone);
    if (tonePrefersLightForeground(bgTone)) {
        // When both directions fall short by nearly the same amount, the light tone wins even if
        // the dark one is slightly better, as the background prefers it.
        const bool negligible = std::abs(lighterRatio - darkerRatio) < 0.1 &&
                                lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighterTone
                                                                                  : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// The tone nearest the given one, walking away from it, at which the palette's chroma is
// reached (or stops growing).
double findDesiredChromaByTone(double hue, double chroma, double tone, bool byDecreasingTone) {
    // A tone that already holds the chroma is returned unchanged. Otherwise the walk goes one tone
    // at a time, and answer moves before the tests, so a stop caused by falling chroma returns the
    // first tone past the peak.
    double answer = tone;
    Hct closest = Hct::from(hue, chroma, tone);
    if (closest.chroma() < chroma) {
        double chromaPeak = closest.chroma();
        while (closest.chroma() < chroma) {
            answer += byDecreasingTone ? -1.0 : 1.0;
            const Hct candidate = Hct::from(hue, chroma, answer);
            if (chromaPeak > candidate.chroma())
                break;
            // A difference under 0.4 counts as reached.
            if (std::abs(candidate.chroma() - chroma) < 0.4)
                break;
            if (std::abs(candidate.chroma() - chroma) < std::abs(closest.chroma() - chroma))
                closest = candidate;
            chromaPeak = std::max(chromaPeak, candidate.chroma());
        }
    }
    return answer;
}

// The makers of ToneOf capture by value because the returned function outlives their arguments.
ToneOf fixed(double light, double dark) {
    return [=](const S& s) { return s.isDark ? dark : light; };
}
ToneOf mono(double light, double dark, ToneOf other) {
    return [=](const S& s) { return isMonochrome(s) ? (s.isDark ? dark : light) : other(s); };
}
ToneOf monoFixed(double mono, double other) {
    return [=](const S& s) { return isMonochrome(s) ? mono : other; };
}

constexpr ContrastCurve bodyText{4.5, 7, 11, 21};
constexpr ContrastCurve accent{3, 4.5, 7, 7};
constexpr ContrastCurve container{1, 1, 3, 4.5};
constexpr ContrastCurve variantText{3, 4.5, 7, 11};

// Declared ahead because tone functions look up other roles through rawTone. They may do so only
// when evaluated: a lookup while the table is being built would re-enter the initialisation of the
// static in roleRule.
const RoleRule& roleRule(R role);

// The preferred tone before any contrast or distance adjustment. It looks at no background or
// partner, which lets the two roles of a pair consult each other without endless recursion.
double rawTone(R role, const S& s) {
    return roleRule(role).tone(s);
}

// The key colour roles have no background, so roleTone returns this tone unadjusted.
ToneOf keyTone(PaletteOf palette) {
    return [palette](const S& s) { return palette(s).keyColor().tone(); };
}

ToneOf surfaceTone(double light, ContrastCurve dark) {
    return [=](const S& s) { return s.isDark ? dark.get(s.contrastLevel) : light; };
}
// The curve is read as tones here: surfaceDim in a light scheme goes from 87 at level 0 to 80 at
// 0.5 and 75 at 1.
ToneOf surfaceToneLight(ContrastCurve light, double dark) {
    return [=](const S& s) { return s.isDark ? dark : light.get(s.contrastLevel); };
}
ToneOf surfaceToneBoth(ContrastCurve light, ContrastCurve dark) {
    return [=](const S& s) { return (s.isDark ? dark : light).get(s.contrastLevel); };
}

// Fidelity variants put the container's text at a contrast tone of the container itself.
ToneOf onContainer(R containerRole, ToneOf regular) {
    return [=](const S& s) {
        // The container's tone varies with the colours in these variants, so a constant text tone
        // could not suit it. This is only a starting tone; roleTone still checks it against the
        // container's final tone.
        if (isFidelity(s))
            return foregroundTone(rawTone(containerRole, s), 4.5);
        return regular(s);
    };
}

// Fills the table indexed by role. Each role needs a set call here, because a default rule has a
// null palette pointer and an empty tone function, and neither can be called.
std::array<RoleRule, schemeRoleCount> buildRoleRules() {
    std::array<RoleRule, schemeRoleCount> t{};
    auto set = [&](R role, RoleRule value) { t[size_t(role)] = std::move(value); };

    set(R::primaryPaletteKeyColor, {primaryP, keyTone(primaryP)});
    set(R::secondaryPaletteKeyColor, {secondaryP, keyTone(secondaryP)});
    set(R::tertiaryPaletteKeyColor, {tertiaryP, keyTone(tertiaryP)});
    set(R::neutralPaletteKeyColor, {neutralP, keyTone(neutralP)});
    set(R::neutralVariantPaletteKeyColor, {neutralVariantP, keyTone(neutralVariantP)});

    set(R::background, {neutralP, fixed(98, 6), true});
    set(R::onBackground,
        {neutralP, fixed(10, 90), false, on<R::background>, nullptr, ContrastCurve{3, 3, 4.5, 7}});
    set(R::surface, {neutralP, fixed(98, 6), true});
    set(R::surfaceDim, {neutralP, surfaceToneLight({87, 87, 80, 75}, 6), true});
    set(R::surfaceBright, {neutralP, surfaceTone(98, {24, 24, 29, 34}), true});
    set(R::surfaceContainerLowest, {neutralP, surfaceTone(100, {4, 4, 2, 0}), true});
    set(R::surfaceContainerLow,
        {neutralP, surfaceToneBoth({96, 96, 96, 95}, {10, 10, 11, 12}), true});
    set(R::surfaceContainer, {neutralP, surfaceToneBoth({94, 94, 92, 90}, {12, 12, 16, 20}), true});
    set(R::surfaceContainerHigh,
        {neutralP, surfaceToneBoth({92, 92, 88, 85}, {17, 17, 21, 25}), true});
    set(R::surfaceContainerHighest,
        {neutralP, surfaceToneBoth({90, 90, 84, 80}, {22, 22, 26, 30}), true});
    set(R::onSurface, {neutralP, fixed(10, 90), false, highestSurface, nullptr, bodyText});
    set(R::surfaceVariant, {neutralVariantP, fixed(90, 30), true});
    set(R::onSurfaceVariant,
        {neutralVariantP, fixed(30, 80), false, highestSurface, nullptr, variantText});
    set(R::inverseSurface, {neutralP, fixed(20, 90)});
    set(R::inverseOnSurface,
        {neutralP, fixed(95, 20), false, on<R::inverseSurface>, nullptr, bodyText});
    set(R::outline, {neutralVariantP, fixed(50, 60), false, highestSurface, nullptr,
                     ContrastCurve{1.5, 3, 4.5, 7}});
    set(R::outlineVariant, {neutralVariantP, fixed(80, 30), false, highestSurface, nullptr,
                            ContrastCurve{1, 1, 3, 4.5}});
    set(R::shadow, {neutralP, fixed(0, 0)});
    set(R::scrim, {neutralP, fixed(0, 0)});
    set(R::surfaceTint, {primaryP, fixed(40, 80), true});

    // Both roles carry the same pair, so evaluating either one computes the same two tones and
    // returns its own. The container is the nearer role, which puts the accent at least 10 tones
    // farther from the surface.
    const ToneDeltaPair primaryPair{R::primaryContainer, R::primary, 10, Polarity::nearer, false};
    set(R::primary, {primaryP, mono(0, 100, fixed(40, 80)), true, highestSurface, nullptr, accent,
                     primaryPair});
    set(R::onPrimary,
        {primaryP, mono(90, 10, fixed(100, 20)), false, on<R::primary>, nullptr, bodyText});
    set(R::primaryContainer, {primaryP,
                              [](const S& s) {
                                  // Keeps the source colour's own tone, in both brightnesses. It
                                  // can lie anywhere in the range, so this is where the distance
                                  // and 50 to 59 steps of roleTone matter most.
                                  if (isFidelity(s))
                                      return s.source.tone();
                                  if (isMonochrome(s))
                                      return s.isDark ? 85.0 : 25.0;
                                  return s.isDark ? 30.0 : 90.0;
                              },
                              true, highestSurface, nullptr, container, primaryPair});
    set(R::onPrimaryContainer,
        {primaryP, onContainer(R::primaryContainer, mono(100, 0, fixed(30, 90))), false,
         on<R::primaryContainer>, nullptr, variantText});
    set(R::inversePrimary,
        {primaryP, fixed(80, 40), false, on<R::inverseSurface>, nullptr, accent});

    const ToneDeltaPair secondaryPair{R::secondaryContainer, R::secondary, 10, Polarity::nearer,
                                      false};
    set(R::secondary,
        {secondaryP, fixed(40, 80), true, highestSurface, nullptr, accent, secondaryPair});
    set(R::onSecondary,
        {secondaryP, mono(100, 10, fixed(100, 20)), false, on<R::secondary>, nullptr, bodyText});
    set(R::secondaryContainer, {secondaryP,
                                [](const S& s) {
                                    const double initial = s.isDark ? 30.0 : 90.0;
                                    if (isMonochrome(s))
                                        return s.isDark ? 30.0 : 85.0;
                                    if (!isFidelity(s))
                                        return initial;
                                    // Starts at the usual container tone and walks towards the
                                    // middle, down from 90 or up from 30, until the tone can carry
                                    // the palette's chroma.
                                    return findDesiredChromaByTone(s.secondary.hue(),
                                                                   s.secondary.chroma(), initial,
                                                                   !s.isDark);
                                },
                                true, highestSurface, nullptr, container, secondaryPair});
    set(R::onSecondaryContainer,
        {secondaryP, onContainer(R::secondaryContainer, mono(10, 90, fixed(30, 90))), false,
         on<R::secondaryContainer>, nullptr, variantText});

    const ToneDeltaPair tertiaryPair{R::tertiaryContainer, R::tertiary, 10, Polarity::nearer,
                                     false};
    set(R::tertiary, {tertiaryP, mono(25, 90, fixed(40, 80)), true, highestSurface, nullptr, accent,
                      tertiaryPair});
    set(R::onTertiary,
        {tertiaryP, mono(90, 10, fixed(100, 20)), false, on<R::tertiary>, nullptr, bodyText});
    set(R::tertiaryContainer, {tertiaryP,
                               [](const S& s) {
                                   if (isMonochrome(s))
                                       return s.isDark ? 60.0 : 49.0;
                                   if (!isFidelity(s))
                                       return s.isDark ? 30.0 : 90.0;
                                   // Only the tone of the adjusted colour is used; hue and chroma
                                   // still come from the tertiary palette.
                                   return fixIfDisliked(s.tertiary.hct(s.source.tone())).tone();
                               },
                               true, highestSurface, nullptr, container, tertiaryPair});
    set(R::onTertiaryContainer,
        {tertiaryP, onContainer(R::tertiaryContainer, mono(100, 0, fixed(30, 90))), false,
         on<R::tertiaryContainer>, nullptr, variantText});

    // The error container's preferred tone does not follow the source, so its text needs no
    // onContainer wrapper.
    const ToneDeltaPair errorPair{R::errorContainer, R::error, 10, Polarity::nearer, false};
    set(R::error, {errorP, fixed(40, 80), true, highestSurface, nullptr, accent, errorPair});
    set(R::onError, {errorP, fixed(100, 20), false, on<R::error>, nullptr, bodyText});
    set(R::errorContainer,
        {errorP, fixed(90, 30), true, highestSurface, nullptr, container, errorPair});
    set(R::onErrorContainer,
        {errorP, mono(10, 90, fixed(30, 90)), false, on<R::errorContainer>, nullptr, variantText});

    // Fixed roles keep their tones in both brightnesses.
    auto fixedGroup = [&](PaletteOf palette, R fixedRole, R dimRole, R onRole, R onVariantRole,
                          ToneOf fixedTone, ToneOf dimTone, ToneOf onTone, ToneOf onVariantTone,
                          BackgroundOf dim, BackgroundOf bright) {
        // With the lighter polarity the fixed role is the nearer one in a light scheme and the
        // farther one in a dark scheme, so it ends up lighter than its dim partner in both.
        const ToneDeltaPair pair{fixedRole, dimRole, 10, Polarity::lighter, true};
        set(fixedRole, {palette, fixedTone, true, highestSurface, nullptr, container, pair});
        set(dimRole, {palette, dimTone, true, highestSurface, nullptr, container, pair});
        set(onRole, {palette, onTone, false, dim, bright, bodyText});
        set(onVariantRole, {palette, onVariantTone, false, dim, bright, variantText});
    };
    fixedGroup(primaryP, R::primaryFixed, R::primaryFixedDim, R::onPrimaryFixed,
               R::onPrimaryFixedVariant, monoFixed(40, 90), monoFixed(30, 80), monoFixed(100, 10),
               monoFixed(90, 30), on<R::primaryFixedDim>, on<R::primaryFixed>);
    fixedGroup(secondaryP, R::secondaryFixed, R::secondaryFixedDim, R::onSecondaryFixed,
               R::onSecondaryFixedVariant, monoFixed(80, 90), monoFixed(70, 80), monoFixed(10, 10),
               monoFixed(25, 30), on<R::secondaryFixedDim>, on<R::secondaryFixed>);
    fixedGroup(tertiaryP, R::tertiaryFixed, R::tertiaryFixedDim, R::onTertiaryFixed,
               R::onTertiaryFixedVariant, monoFixed(40, 90), monoFixed(30, 80), monoFixed(100, 10),
               monoFixed(90, 30), on<R::tertiaryFixedDim>, on<R::tertiaryFixed>);
    return t;
}

// Builds the table on the first call; the returned reference stays valid until the program ends.
const RoleRule& roleRule(R role) {
    static const std::array<RoleRule, schemeRoleCount> rules = buildRoleRules();
    return rules[size_t(role)];
}

} // namespace

// Roles with a pair are solved together with their partner in the first block and return there.
// The rest are adjusted against one background, and then against a second if the rule names one.
double roleTone(SchemeRole role, const DynamicScheme& s) {
    const RoleRule& r = roleRule(role);
    const bool decreasingContrast = s.contrastLevel < 0;

    if (r.pair) {
        const ToneDeltaPair& pair = *r.pair;
        const double bgTone = roleTone(*r.background(s), s);
        const bool aIsNearer = pair.polarity == Polarity::nearer ||
                               (pair.polarity == Polarity::lighter && !s.isDark) ||
                               (pair.polarity == Polarity::darker && s.isDark);
        const R nearer = aIsNearer ? pair.roleA : pair.roleB;
        const R farther = aIsNearer ? pair.roleB : pair.roleA;
        const bool amNearer = role == nearer;
        // Multiplying tone differences by this makes the distance tests read the same in both
        // brightnesses.
        const double expansionDir = s.isDark ? 1 : -1;
        const double nContrast = roleRule(nearer).curve->get(s.contrastLevel);
        const double fContrast = roleRule(farther).curve->get(s.contrastLevel);

        // A tone that already has its contrast is kept.
        const double nInitial = rawTone(nearer, s);
        // In a light scheme at level 0, primary prefers 40 on surfaceDim at 87. That is a ratio of
        // about 4.6, above the 4.5 required, so 40 stays.
        double nTone = contrast::ratioOfTones(bgTone, nInitial) >= nContrast
                           ? nInitial
                           : foregroundTone(bgTone, nContrast);
        const double fInitial = rawTone(farther, s);
        double fTone = contrast::ratioOfTones(bgTone, fInitial) >= fContrast
                           ? fInitial
                           : foregroundTone(bgTone, fContrast);
        // Below level 0 less contrast is wanted, so a preferred tone that exceeds the ratio is not
        // kept and both tones are recomputed from it.
        if (decreasingContrast) {
            nTone = foregroundTone(bgTone, nContrast);
            fTone = foregroundTone(bgTone, fContrast);
        }
        // In a dark fidelity scheme with source tone 95, the container starts at 95 and primary at
        // 80. Primary is pushed to 105, clamped to 100, and being only 5 away it pulls the
        // container back to 90.
        if ((fTone - nTone) * expansionDir < pair.delta) {
            // Push the farther one out; when it hits the end of the range, pull the nearer in.
            fTone = clampDouble(0, 100, nTone + pair.delta * expansionDir);
            if ((fTone - nTone) * expansionDir < pair.delta)
                nTone = clampDouble(0, 100, fTone - pair.delta * expansionDir);
        }
        // Tones 50 to 59 contrast poorly with both black and white text.
        auto leaveAwkwardZone = [&] {
            if (expansionDir > 0) {
                nTone = 60;
                fTone = std::max(fTone, nTone + pair.delta * expansionDir);
            } else {
                nTone = 49;
                fTone = std::min(fTone, nTone + pair.delta * expansionDir);
            }
        };
        // In a light fidelity scheme with source tone 52, the container starts at 52 and primary
        // at 40. The container moves to 49 and primary to 39, which keeps the distance of 10.
        if (50 <= nTone && nTone < 60) {
            leaveAwkwardZone();
        } else if (50 <= fTone && fTone < 60) {
            // Moving the farther tone alone takes it further from the nearer one, so the distance
            // still holds.
            if (pair.stayTogether)
                leaveAwkwardZone();
            else
                fTone = expansionDir > 0 ? 60 : 49;
        }
        return amNearer ? nTone : fTone;
    }

    double answer = r.tone(s);
    if (!r.background)
        return answer;
    const double bgTone = roleTone(*r.background(s), s);
    const double desiredRatio = r.curve->get(s.contrastLevel);
    if (contrast::ratioOfTones(bgTone, answer) < desiredRatio)
        answer = foregroundTone(bgTone, desiredRatio);
    // As with pairs, a negative level recomputes the tone even when its contrast is already
    // sufficient.
    if (decreasingContrast)
        answer = foregroundTone(bgTone, desiredRatio);
    if (r.isBackground && 50 <= answer && answer < 60)
        answer = contrast::ratioOfTones(49, bgTone) >= desiredRatio ? 49 : 60;

    if (r.secondBackground) {
        const double bgTone1 = bgTone;
        const double bgTone2 = roleTone(*r.secondBackground(s), s);
        const double upper = std::max(bgTone1, bgTone2);
        const double lower = std::min(bgTone1, bgTone2);
        // onPrimaryFixedVariant prefers 30 on 80 and 90. The ratios are about 5.5 and 7.2, both
        // above 4.5, so at level 0 the tone stays.
        if (contrast::ratioOfTones(upper, answer) >= desiredRatio &&
            contrast::ratioOfTones(lower, answer) >= desiredRatio)
            return answer;
        // A tone that suits both backgrounds must be lighter than the lighter one or darker than
        // the darker one, so each search starts from that end.
        const double lightOption = contrast::lighter(upper, desiredRatio);
        const double darkOption = contrast::darker(lower, desiredRatio);
        const bool prefersLight =
            tonePrefersLightForeground(bgTone1) || tonePrefersLightForeground(bgTone2);
        // One background that prefers light text is enough to choose light, with 100 when no tone
        // reaches the ratio.
        if (prefersLight)
            return lightOption < 0 ? 100 : lightOption;
        const int available = (lightOption != -1 ? 1 : 0) + (darkOption != -1 ? 1 : 0);
        if (available == 1)
            return lightOption != -1 ? lightOption : darkOption;
        // Reached when both options exist or neither does; dark wins, with 0 as the fallback.
        return darkOption < 0 ? 0 : darkOption;
    }
    return answer;
}

Argb roleArgb(SchemeRole role, const DynamicScheme& scheme) {
    // The palette supplies hue and chroma, so contrast is adjusted through the tone alone.
    return roleRule(role).palette(scheme).tone(roleTone(role, scheme));
}

} // namespace norvane::shell::color
