#pragma once

#include "foundation/async/clock.h"

#include <functional>

namespace norvane::screens::settings {

// Five taps, each less than a second after the one before, run the callback once; a pause of
// a second or more starts the count again.
class FiveTapDetector {
public:
    static constexpr foundation::Micros window = std::chrono::seconds(1);
    static constexpr int taps = 5;

    FiveTapDetector(foundation::Clock& clock, std::function<void()> callback);
    ~FiveTapDetector();
    FiveTapDetector(const FiveTapDetector&) = delete;
    FiveTapDetector& operator=(const FiveTapDetector&) = delete;

    void tap();

private:
    foundation::Clock& m_clock;
    std::function<void()> m_callback;
    int m_count = 0;
    foundation::TimerHandle m_reset;
};

} // namespace norvane::screens::settings
