#include "app/state/app_state.h"

namespace norvane::app {

AppState AppState::initial(int osMajorVersion, Brightness brightness) {
    AppState state;
    state.requests = RingBuffer<core::TrackerInfo>::create(kRequestCapacity);
    state.logs = RingBuffer<core::Log>::create(kLogCapacity);
    state.traffics = RingBuffer<Traffic>::create(kTrafficCapacity);
    state.totalTraffic = Traffic{0, 0};
    state.version = osMajorVersion;
    state.brightness = brightness;
    return state;
}

} // namespace norvane::app
