/*
 * Converts between packed sRGB colours and hue, chroma and tone. Reading a colour measures it;
 * asking for one goes through solveHct, which turns the tone into a luminance, tries
 * findResultByJ, and on its 0 falls back to bisectToLimit. That fallback gives up chroma: it finds
 * where the hue meets the surface of the RGB cube on the plane of that luminance. The helpers
 * share linear RGB and luminance on a 0 to 100 scale and hue in radians, while solveHct takes
 * degrees.
 */
#include "shell/color/hct.h"

#include "shell/color/cam16.h"

#include <cmath>
#include <numbers>

namespace norvane::shell::color {

// The given colour is kept as it is rather than solved again from the three measures, so toArgb
// returns exactly what came in.
Hct Hct::fromArgb(Argb argb) {
    const Cam16 cam = Cam16::fromArgb(argb);
    Hct hct;
    hct.m_hue = cam.hue;
    hct.m_chroma = cam.chroma;
    hct.m_tone = lstarFromArgb(argb);
    hct.m_argb = argb;
    return hct;
}

// Solves first, then measures the result, so the getters report the colour obtained and not the
// request: a chroma of 200 that the gamut cuts reads back as the lower value. findKeyColor relies
// on that.
Hct Hct::from(double hue, double chroma, double tone) {
    return fromArgb(solveHct(hue, chroma, tone));
}

namespace {

constexpr double pi = std::numbers::pi;

// The viewing conditions are folded into these numbers: hueOf applies no discount or luminance
// factor of its own. A change to ViewingConditions::standard would need new values here.
constexpr std::array<Vec3, 3> scaledDiscountFromLinrgb{{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};
// Inverse of the matrix above, used by findResultByJ on the way back to linear RGB; the two must
// change together.
constexpr std::array<Vec3, 3> linrgbFromScaledDiscount{{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};
constexpr Vec3 yFromLinrgb{0.2126, 0.7152, 0.0722};

// The linear value of each half-way point between two 8-bit channel values: crossing one of
// these planes changes a rounded channel.
const std::array<double, 255>& criticalPlanes() {
    // Built on the first call and shared afterwards. Entry i is the border between channel values
    // i and i + 1, so 256 values give 255 planes.
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> p{};
        for (int i = 0; i < 255; ++i)
            p[size_t(i)] = linearizedUnit((i + 0.5) / 255.0);
        return p;
    }();
    return planes;
}

// fmod keeps the sign of its argument, so four full turns are added first: -pi/2 becomes 7.5 pi
// and then 1.5 pi. Angles down to -8 pi come out in 0 to 2 pi.
double sanitizeRadians(double angle) {
    return std::fmod(angle + pi * 8, pi * 2);
}

// The result is left unrounded, on a 0 to 255 scale, because the plane helpers need the fraction
// to tell which half-way points lie on either side.
double trueDelinearized(double component) {
    const double normalized = component / 100.0;
    const double value = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return value * 255.0;
}

// The sign is taken off before pow, which gives NaN for a negative base with a fractional
// exponent, and put back afterwards.
double chromaticAdaptation(double component) {
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double hueOf(const Vec3& linrgb) {
    const Vec3 sd = matrixMultiply(linrgb, scaledDiscountFromLinrgb);
    const double rA = chromaticAdaptation(sd[0]);
    const double gA = chromaticAdaptation(sd[1]);
    const double bA = chromaticAdaptation(sd[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

// True when an increasing walk from a meets b before c. In degrees, 350, 10, 30 holds since 20 <
// 40, though plain comparison would fail at the wrap. Equal b and c give false.
bool areInCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

double intercept(double source, double mid, double target) {
    return (mid - source) / (target - source);
}

Vec3 lerpPoint(const Vec3& source, double t, const Vec3& target) {
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// Finds the point on the line from source to target whose given axis has this coordinate. The two
// ends must differ on that axis, or intercept divides by zero; bisectToLimit skips such axes.
Vec3 setCoordinate(const Vec3& source, double coordinate, const Vec3& target, int axis) {
    return lerpPoint(source, intercept(source[size_t(axis)], coordinate, target[size_t(axis)]),
                     target);
}

bool isBounded(double x) {
    return 0.0 <= x && x <= 100.0;
}

// The n-th of the twelve edges of the RGB cube where it meets the plane of luminance y, or
// (-1, -1, -1) when that edge misses the plane.
Vec3 nthVertex(double y, int n) {
    // Two channels are pinned to 0 or 100 and the third is solved from y: red for n 0 to 3, green
    // for 4 to 7, blue for 8 to 11. With y = 50, n = 0 needs red 235 and misses, while n = 4 gives
    // green 69.9 and the vertex (0, 69.9, 0).
    const double kR = yFromLinrgb[0], kG = yFromLinrgb[1], kB = yFromLinrgb[2];
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double g = coordA, b = coordB;
        const double r = (y - g * kG - b * kB) / kR;
        return isBounded(r) ? Vec3{r, g, b} : Vec3{-1.0, -1.0, -1.0};
    }
    if (n < 8) {
        const double b = coordA, r = coordB;
        const double g = (y - r * kR - b * kB) / kG;
        return isBounded(g) ? Vec3{r, g, b} : Vec3{-1.0, -1.0, -1.0};
    }
    const double r = coordA, g = coordB;
    const double b = (y - r * kR - g * kG) / kB;
    return isBounded(b) ? Vec3{r, g, b} : Vec3{-1.0, -1.0, -1.0};
}

// Narrows the vertices of the luminance plane to two that bracket the hue. The target stays on the
// arc that runs upwards in angle from left to right, an order bisectToLimit depends on.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue) {
    Vec3 left{-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0, rightHue = 0.0;
    bool initialized = false, uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0)
            continue;
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // After the first vertex both ends coincide and the arc looks empty, so uncut lets the
        // second vertex in without the order test.
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

Vec3 midpoint(const Vec3& a, const Vec3& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// With x = 3.2 the plane below is 2, at 2.5, and the plane above is 3, at 3.5. At the ends of the
// scale they give -1 and 255, which lie outside the table.
int criticalPlaneBelow(double x) {
    return int(std::floor(x - 0.5));
}
int criticalPlaneAbove(double x) {
    return int(std::ceil(x - 0.5));
}

// Cuts the segment one axis at a time until its ends are at most one critical plane apart on that
// axis, then takes the middle. Finer cuts would hardly change the rounded channels.
Vec3 bisectToLimit(double y, double targetHue) {
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        const auto ax = size_t(axis);
        if (left[ax] == right[ax])
            continue;
        int lPlane, rPlane;
        if (left[ax] < right[ax]) {
            lPlane = criticalPlaneBelow(trueDelinearized(left[ax]));
            rPlane = criticalPlaneAbove(trueDelinearized(right[ax]));
        } else {
            lPlane = criticalPlaneAbove(trueDelinearized(left[ax]));
            rPlane = criticalPlaneBelow(trueDelinearized(right[ax]));
        }
        // The widest span, -1 to 255, is 256 planes, and eight halvings bring it to 1.
        for (int i = 0; i < 8; ++i) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            // The ends are at least two apart here, so the middle lies strictly between them and
            // -1 or 255 is not used as an index.
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const double coordinate = criticalPlanes()[size_t(mPlane)];
            const Vec3 mid = setCoordinate(left, coordinate, right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return midpoint(left, right);
}

double inverseChromaticAdaptation(double adapted) {
    const double adaptedAbs = std::abs(adapted);
    // Above 400 the denominator turns negative; the clamp keeps a negative base away from pow.
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// Newton's method on J for the colour of the hue and chroma whose luminance is y; 0 when the
// answer falls outside sRGB.
Argb findResultByJ(double hueRadians, double chroma, double y) {
    // A starting guess near the answer, as few rounds follow: y = 18.4, about tone 50, starts at
    // 47.2.
    double j = std::sqrt(y) * 11.0;
    const auto& vc = ViewingConditions::standard();
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // A zero j would divide by zero below, and zero chroma needs no division.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled{inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                          inverseChromaticAdaptation(bA)};
        const Vec3 linrgb = matrixMultiply(scaled, linrgbFromScaledDiscount);
        // A negative channel lies outside the cube. The 0 returned cannot be mistaken for an
        // opaque colour, whose alpha byte is not zero.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return 0;
        // The luminance reached at this j. Treating it as proportional to j squared gives the
        // slope 2 * fnj / j used in the step: j = 50 with fnj = 20 and y = 18 moves to 47.5. The
        // step divides by fnj, hence the check for zero.
        const double fnj =
            yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
        if (fnj <= 0)
            return 0;
        // The fifth round is accepted whatever error is left. The limit of 100.01 below allows for
        // rounding on colours at the edge of the gamut.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return argbFromLinrgb(linrgb);
        }
        // Newton step; the square root of Y is close to linear in J.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return 0;
}

} // namespace

Argb solveHct(double hueDegrees, double chroma, double lstar) {
    // Without chroma the hue has no meaning, and at either end of the tone scale there is just
    // black or white, so the grey of that tone is the answer.
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return argbFromLstar(lstar);
    hueDegrees = sanitizeDegrees(hueDegrees);
    const double hueRadians = hueDegrees / 180 * pi;
    const double y = yFromLstar(lstar);
    const Argb exact = findResultByJ(hueRadians, chroma, y);
    if (exact != 0)
        return exact;
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

} // namespace norvane::shell::color
