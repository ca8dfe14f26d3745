// Writes the golden colour-scheme vectors the shell's tests compare against.
// Usage (needs node and network access to the npm registry, never needed by the tests):
//   tools/scheme-vectors/gen_scheme_vectors.sh tests/data/shell/scheme_vectors.json
// Every role of every case is the exact ARGB the reference library gives for the seed, variant
// and brightness at standard contrast.
import {
    Hct, MaterialDynamicColors, SchemeContent, SchemeExpressive, SchemeFidelity,
    SchemeFruitSalad, SchemeMonochrome, SchemeNeutral, SchemeRainbow, SchemeTonalSpot,
    SchemeVibrant,
} from '@material/material-color-utilities';
import { writeFileSync } from 'node:fs';

const seeds = [
    0xff6750a4, // the reference purple
    0xffd8c0c3, // the app's default accent
    0xff4285f4, 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffeb3b,
    0xff5c6b2e, // a dark yellow-green: exercises the disliked-colour fix
    0xff795548, 0xff808080, 0xff000000, 0xffffffff, 0xff00bcd4,
];

const variants = {
    tonalSpot: SchemeTonalSpot, fidelity: SchemeFidelity, monochrome: SchemeMonochrome,
    neutral: SchemeNeutral, vibrant: SchemeVibrant, expressive: SchemeExpressive,
    content: SchemeContent, rainbow: SchemeRainbow, fruitSalad: SchemeFruitSalad,
};

const roles = [
    'primaryPaletteKeyColor', 'secondaryPaletteKeyColor', 'tertiaryPaletteKeyColor',
    'neutralPaletteKeyColor', 'neutralVariantPaletteKeyColor',
    'background', 'onBackground', 'surface', 'surfaceDim', 'surfaceBright',
    'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer', 'surfaceContainerHigh',
    'surfaceContainerHighest', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
    'inverseSurface', 'inverseOnSurface', 'outline', 'outlineVariant', 'shadow', 'scrim',
    'surfaceTint', 'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
    'inversePrimary', 'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
    'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer', 'error', 'onError',
    'errorContainer', 'onErrorContainer', 'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed',
    'onPrimaryFixedVariant', 'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed',
    'onSecondaryFixedVariant', 'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed',
    'onTertiaryFixedVariant',
];

const hex = (argb) => (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');

const cases = [];
for (const seed of seeds) {
    for (const [name, Scheme] of Object.entries(variants)) {
        for (const dark of [false, true]) {
            const scheme = new Scheme(Hct.fromInt(seed), dark, 0.0);
            const colors = {};
            for (const role of roles) colors[role] = hex(MaterialDynamicColors[role].getArgb(scheme));
            cases.push({ seed: hex(seed), variant: name, dark, colors });
        }
    }
}

// The colour space on its own: seeds read as hue, chroma and tone, and the solver's answer for a
// grid of requests (many beyond the sRGB gamut).
const hct = seeds.map((argb) => {
    const h = Hct.fromInt(argb);
    return { argb: hex(argb), hue: h.hue, chroma: h.chroma, tone: h.tone };
});
const solve = [];
for (let hue = 0; hue < 360; hue += 27)
    for (const chroma of [0, 8, 16, 36, 48, 90, 200])
        for (const tone of [0, 4, 10, 25, 40, 50, 73, 90, 99, 100])
            solve.push({ hue, chroma, tone, argb: hex(Hct.from(hue, chroma, tone).toInt()) });

const out = process.argv[2];
// One case per line keeps the file small and its diffs readable.
const lines = cases.map((c) => '  ' + JSON.stringify(c));
const rows = (list) => list.map((c) => '  ' + JSON.stringify(c)).join(',\n');
writeFileSync(out, `{"roles": ${JSON.stringify(roles)},\n "hct": [\n${rows(hct)}\n],\n` +
    ` "solve": [\n${rows(solve)}\n],\n "cases": [\n${lines.join(',\n')}\n]}\n`);
console.log(`wrote ${cases.length} cases to ${out}`);
