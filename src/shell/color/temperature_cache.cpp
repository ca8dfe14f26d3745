/*
 * Rates colours from cold to warm by their L*a*b* hue and chroma and picks related colours from
 * that. The constructor does the costly part, solving the input's chroma and tone at 361 whole
 * hues and finding the extremes; complement and analogous then read those tables without changing
 * them. The dislike check at the end is separate and needs no cache.
 */
#include "shell/color/temperature_cache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norvane::shell::color {

namespace {
constexpr double pi = std::numbers::pi;

// Both ends count. When a is not below b the range runs through 0: from 300 to 40, 350 is inside
// and 100 is not. Equal ends accept the whole circle.
bool isBetween(double angle, double a, double b) {
    if (a < b)
        return a <= angle && angle <= b;
    return a <= angle || angle <= b;
}
} // namespace

TemperatureCache::TemperatureCache(const Hct& input) : m_input(input) {
    m_byHue.reserve(361);
    m_hueTemp.reserve(361);
    // Index 360 repeats hue 0 so that a hue such as 359.7 can be rounded and used as an index
    // without wrapping.
    for (int hue = 0; hue <= 360; ++hue) {
        m_byHue.push_back(Hct::from(hue, input.chroma(), input.tone()));
        m_hueTemp.push_back(rawTemperature(m_byHue.back()));
    }
    m_inputTemp = rawTemperature(input);

    // The extremes of the hues sorted by temperature, the input last among equals.
    std::vector<std::pair<double, Hct>> sorted;
    sorted.reserve(362);
    for (size_t i = 0; i < m_byHue.size(); ++i)
        sorted.emplace_back(m_hueTemp[i], m_byHue[i]);
    // The input takes part because its exact hue may be colder or warmer than the whole hues
    // beside it; its relative temperature thus stays within 0 to 1.
    sorted.emplace_back(m_inputTemp, input);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_coldestTemp = sorted.front().first;
    m_coldest = sorted.front().second;
    m_warmestTemp = sorted.back().first;
    m_warmest = sorted.back().second;
}

// The cosine peaks at L*a*b* hue 50 and is lowest at 230, and chroma scales the swing. A grey
// gives -0.5, chroma 50 at hue 50 about 0.8.
double TemperatureCache::rawTemperature(const Hct& color) {
    const Vec3 lab = labFromArgb(color.toArgb());
    const double hue = sanitizeDegrees(std::atan2(lab[2], lab[1]) * 180.0 / pi);
    const double chroma = std::sqrt(lab[1] * lab[1] + lab[2] * lab[2]);
    return -0.5 +
           0.02 * std::pow(chroma, 1.07) * std::cos(sanitizeDegrees(hue - 50.0) * pi / 180.0);
}

double TemperatureCache::relativeTemperature(int hueIndex) const {
    const double range = m_warmestTemp - m_coldestTemp;
    // All temperatures are equal, as for greys, and the division would be 0 / 0.
    if (range == 0)
        return 0.5;
    return (m_hueTemp[size_t(hueIndex)] - m_coldestTemp) / range;
}

Hct TemperatureCache::complement() const {
    const double coldestHue = m_coldest.hue();
    const double warmestHue = m_warmest.hue();
    const double range = m_warmestTemp - m_coldestTemp;
    // Finds which arc between the extremes holds the input, so the search can take the other. With
    // coldest 230, warmest 50 and input 300, the input is on the cold-to-warm arc and the search
    // runs from 50 to 230.
    const bool startIsColdestToWarmest = isBetween(m_input.hue(), coldestHue, warmestHue);
    const double startHue = startIsColdestToWarmest ? warmestHue : coldestHue;
    const double endHue = startIsColdestToWarmest ? coldestHue : warmestHue;
    double smallestError = 1000.0;
    // Stands when no candidate wins. With a range of 0 the relative temperatures below are NaN,
    // which fail the comparison, so the table entry at the input's hue is returned.
    Hct answer = m_byHue[size_t(std::round(m_input.hue()))];
    const double inputRelative = range == 0 ? 0.5 : (m_inputTemp - m_coldestTemp) / range;
    const double complementRelative = 1.0 - inputRelative;
    // The hue on the other side whose temperature percentile mirrors the input's.
    for (int addend = 0; addend <= 360; ++addend) {
        const double hue = sanitizeDegrees(startHue + addend);
        if (!isBetween(hue, startHue, endHue))
            continue;
        const auto index = size_t(std::round(hue));
        const double relative = (m_hueTemp[index] - m_coldestTemp) / range;
        const double error = std::abs(complementRelative - relative);
        // The strict comparison keeps the first of equal candidates, the one met soonest from
        // startHue.
        if (error < smallestError) {
            smallestError = error;
            answer = m_byHue[index];
        }
    }
    return answer;
}

// Returns count colours with the input in the middle, neighbours on the hue circle when it is cut
// into divisions parts of equal temperature change.
std::vector<Hct> TemperatureCache::analogous(int count, int divisions) const {
    const int startHue = int(std::round(m_input.hue()));
    double lastTemp = relativeTemperature(startHue);
    double totalDeltaAround = 0.0;
    for (int i = 0; i < 360; ++i) {
        const double temp = relativeTemperature(sanitizeDegrees(startHue + i));
        totalDeltaAround += std::abs(temp - lastTemp);
        lastTemp = temp;
    }

    // Walk the hue circle and take a colour at every equal step of temperature change.
    std::vector<Hct> all{m_byHue[size_t(startHue)]};
    const double tempStep = totalDeltaAround / divisions;
    double totalDelta = 0.0;
    lastTemp = relativeTemperature(startHue);
    int addend = 1;
    while (int(all.size()) < divisions) {
        const int hue = sanitizeDegrees(startHue + addend);
        const double temp = relativeTemperature(hue);
        totalDelta += std::abs(temp - lastTemp);
        // The total is not reset between colours, so with k colours taken the next is due at k *
        // tempStep.
        bool satisfied = totalDelta >= int(all.size()) * tempStep;
        int indexAddend = 1;
        // A hue may fill several steps (white and black have no distinct neighbours).
        while (satisfied && int(all.size()) < divisions) {
            all.push_back(m_byHue[size_t(hue)]);
            satisfied = totalDelta >= (int(all.size()) + indexAddend) * tempStep;
            ++indexAddend;
        }
        lastTemp = temp;
        ++addend;
        // One full turn is enough; rounding may leave the last steps unmet, and the list must
        // still reach divisions entries.
        if (addend > 360) {
            while (int(all.size()) < divisions)
                all.push_back(m_byHue[size_t(hue)]);
            break;
        }
    }

    const int n = int(all.size());
    // The remainder of a negative number is negative in C++: with n = 12, -1 has to become 11.
    auto wrap = [n](int index) { return ((index % n) + n) % n; };
    std::vector<Hct> answers{m_input};
    // For count 5 and 12 divisions the answer is entries 10 and 11, the input, then 1 and 2. An
    // even count puts the extra colour on the clockwise side.
    const int counterClockwise = (count - 1) / 2;
    for (int i = 1; i <= counterClockwise; ++i)
        answers.insert(answers.begin(), all[size_t(wrap(-i))]);
    const int clockwise = count - counterClockwise - 1;
    for (int i = 1; i <= clockwise; ++i)
        answers.push_back(all[size_t(wrap(i))]);
    return answers;
}

// Values are rounded before the comparison, so hue 89.6 counts as 90, while chroma 16.4 and tone
// 64.5 fall just outside.
bool isDisliked(const Hct& hct) {
    const double hue = std::round(hct.hue());
    return hue >= 90.0 && hue <= 111.0 && std::round(hct.chroma()) > 16.0 &&
           std::round(hct.tone()) < 65.0;
}

Hct fixIfDisliked(const Hct& hct) {
    // Tone 70 is clear of the limit of 65, so a second call leaves the result alone.
    return isDisliked(hct) ? Hct::from(hct.hue(), hct.chroma(), 70.0) : hct;
}

} // namespace norvane::shell::color
