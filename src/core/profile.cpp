/*
 * Makes a new profile whose id is the clock's milliseconds as text: 1700000000123456 microseconds
 * give "1700000000123".
 */
#include "core/profile.h"

#include "foundation/async/clock.h"

namespace norvane::core {

Profile Profile::normal() {
    Profile profile;
    profile.id = QString::number(foundation::Clock::current().nowMicros() / 1000);
    profile.label = QString();
    profile.autoUpdateDuration = std::chrono::hours(24);
    return profile;
}

} // namespace norvane::core
