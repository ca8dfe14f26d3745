#pragma once

#include "foundation/async/clock.h"

#include <boost/describe/enum.hpp>
#include <functional>
#include <map>

namespace norvane::foundation {

enum class FunctionTag {
    applyProfile,
    savePreferences,
    updateGroups,
    addCheckIpNum,
    checkIp,
    updateStatus,
    updateTolvekConfig,
    autoLaunch,
    updateDelay,
    changeProxy,
    logs,
};
BOOST_DESCRIBE_ENUM(FunctionTag, applyProfile, savePreferences, updateGroups, addCheckIpNum,
                    checkIp, updateStatus, updateTolvekConfig, autoLaunch, updateDelay, changeProxy,
                    logs)

// Delays an action under a tag; a newer call under the same tag replaces the pending one, so a
// burst leads to one run after it ends. Bind the call's arguments into the action.
class Debouncer {
public:
    static constexpr Micros defaultDelay = std::chrono::milliseconds(600);

    explicit Debouncer(Clock* clock = nullptr) : m_clock(clock) {}
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;
    ~Debouncer();

    static Debouncer& instance();

    void call(FunctionTag tag, std::function<void()> action, Micros delay = defaultDelay);
    void cancel(FunctionTag tag);
    [[nodiscard]] bool isPending(FunctionTag tag) const;

private:
    Clock& clock() const { return m_clock ? *m_clock : Clock::current(); }

    Clock* m_clock;
    std::map<FunctionTag, TimerHandle> m_pending;
};

} // namespace norvane::foundation
