#pragma once

#include "foundation/async/clock.h"
#include "foundation/state/container_scope.h"

#include <functional>
#include <vector>

namespace norvane::app {

// The panel and delay-test operations the panel-side listener calls.
struct GlobalListenerCalls {
    // One subscription status check 3 s from now.
    std::function<void()> checkSubscriptionAfterStartup;
    std::function<void()> checkSubscriptionStatus;
    std::function<void()> startAutoLatency;
    std::function<void(bool force)> testCurrentProxy;
    std::function<void()> testCurrentGroup;
    std::function<void()> showRelogin;
};

// Mounted once for the whole run: the first delay tests once groups exist, a forced test when
// another profile (by label) becomes current, the relogin dialog when the panel rejects the
// sign-in, and one subscription status check after the first import ends. Delayed actions are
// dropped when the view is disposed.
class GlobalListener {
public:
    static constexpr foundation::Micros groupsPollPeriod = std::chrono::seconds(1);
    static constexpr foundation::Micros firstGroupsDelay = std::chrono::seconds(2);
    static constexpr foundation::Micros groupTestDelay = std::chrono::seconds(3);
    static constexpr foundation::Micros profileTestDelay = std::chrono::milliseconds(1500);
    static constexpr foundation::Micros importCheckDelay = std::chrono::milliseconds(500);

    GlobalListener(foundation::ContainerScope& scope, GlobalListenerCalls calls,
                   foundation::Clock* clock = nullptr)
        : m_scope(scope), m_calls(std::move(calls)), m_clock(clock) {}
    ~GlobalListener();
    GlobalListener(const GlobalListener&) = delete;
    GlobalListener& operator=(const GlobalListener&) = delete;

    void mount();
    // The work after the view's first frame; runs once.
    void afterFirstFrame();

    [[nodiscard]] bool groupsSeen() const { return m_groupsSeen; }

private:
    [[nodiscard]] foundation::Clock& clock() const {
        return m_clock ? *m_clock : foundation::Clock::current();
    }
    [[nodiscard]] bool signedIn();
    void later(foundation::Micros delay, std::function<void()> action);
    void pollGroups();
    void onGroupsSeen();
    void runFirstGroupsAction();

    foundation::ContainerScope& m_scope;
    GlobalListenerCalls m_calls;
    foundation::Clock* m_clock;
    std::vector<foundation::Subscription> m_subscriptions;
    std::vector<foundation::TimerHandle> m_timers;
    foundation::TimerHandle m_poll;
    bool m_firstFrameDone = false;
    bool m_groupsSeen = false;
    bool m_importFinishedOnce = false;
};

} // namespace norvane::app
