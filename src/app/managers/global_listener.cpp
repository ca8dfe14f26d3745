/*
 * Turns sign-in, import, profile and group changes into delayed panel and test calls. Mounting
 * sets the subscriptions, and the first frame starts the latency work and a poll for groups. The
 * group subscription and the poll are two routes to one step, and a shared flag lets only the
 * first of them through. Delayed work goes through one timer list that the destructor cancels.
 */
#include "app/managers/global_listener.h"

#include "app/managers/manager_listen.h"
#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

namespace norvane::app {

namespace {
// A null list counts as empty.
bool nonEmpty(const SharedList<core::Group>& groups) {
    return groups && !groups->isEmpty();
}

void call(const std::function<void()>& action) {
    if (action)
        action();
}
} // namespace

// The timer callbacks hold a bare this, so none may fire after destruction.
GlobalListener::~GlobalListener() {
    m_poll.cancel();
    for (auto& timer : m_timers)
        timer.cancel();
}

bool GlobalListener::signedIn() {
    return m_scope.read(xboardAuthStateProvider).authenticated;
}

void GlobalListener::later(foundation::Micros delay, std::function<void()> action) {
    // Drops the handles of finished timers, so the list does not grow over a long run.
    std::erase_if(m_timers, [](const foundation::TimerHandle& timer) { return !timer.isActive(); });
    m_timers.push_back(clock().singleShot(delay, std::move(action)));
}

void GlobalListener::mount() {
    if (!m_subscriptions.empty())
        return;
    // Without onChange's equality filter, a further notification with the expired code asks for
    // the dialog again, even if the state equals the last one.
    m_subscriptions.push_back(
        m_scope.listen(xboardAuthStateProvider, [this](const auto&, const PanelSignInState& next) {
            if (next.errorCode != tokenExpiredCode)
                return;
            // After the next frame, so the dialog opens over a settled view.
            later(foundation::Micros{0}, [this] { call(m_calls.showRelogin); });
        }));
    m_subscriptions.push_back(onChange(
        m_scope, subscriptionImportStateProvider,
        [this](const auto& previous, const SubscriptionImportState& next) {
            // Only the step from importing to not importing counts, and only the first one; later
            // imports are ignored.
            if (!previous || !previous->isImporting || next.isImporting || m_importFinishedOnce)
                return;
            m_importFinishedOnce = true;
            later(importCheckDelay, [this] { call(m_calls.checkSubscriptionStatus); });
        }));
    m_subscriptions.push_back(
        onChange(m_scope, core::currentProfileProvider,
                 [this](const auto& previous, const std::optional<core::Profile>& next) {
                     // Only a switch from an existing profile to one with another label.
                     if (!previous || !*previous)
                         return;
                     // No current profile gives an empty label, so removing a labelled profile
                     // also counts as a switch, while an update that keeps the label does not.
                     const auto label = next ? next->label : std::nullopt;
                     if ((*previous)->label == label)
                         return;
                     later(profileTestDelay, [this] {
                         if (m_calls.testCurrentProxy)
                             m_calls.testCurrentProxy(true);
                     });
                 }));
    // Without an immediate run, groups already present at mount are not reported here; the poll
    // finds those.
    m_subscriptions.push_back(onChange(
        m_scope, groupsProvider, [this](const auto& previous, const SharedList<core::Group>& next) {
            if ((previous && nonEmpty(*previous)) || !nonEmpty(next) || m_groupsSeen)
                return;
            onGroupsSeen();
        }));
}

void GlobalListener::afterFirstFrame() {
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    if (signedIn())
        call(m_calls.checkSubscriptionAfterStartup);
    call(m_calls.startAutoLatency);
    if (!m_groupsSeen)
        m_poll = clock().repeating(groupsPollPeriod, [this] { pollGroups(); });
}

void GlobalListener::pollGroups() {
    try {
        if (m_groupsSeen) {
            m_poll.cancel();
            return;
        }
        if (nonEmpty(m_scope.read(groupsProvider)))
            onGroupsSeen();
    } catch (...) {
        // The error stays inside the timer callback, and a poll still active tries again one
        // second later.
        foundation::AppLogger::log(QStringLiteral("Error waiting for groups: ") +
                                       foundation::describeError(std::current_exception()),
                                   foundation::LogLevel::warning);
    }
}

void GlobalListener::onGroupsSeen() {
    // Set before the delay starts, so the other route cannot schedule the first tests again.
    m_groupsSeen = true;
    m_poll.cancel();
    later(firstGroupsDelay, [this] { runFirstGroupsAction(); });
}

void GlobalListener::runFirstGroupsAction() {
    if (m_calls.testCurrentProxy)
        m_calls.testCurrentProxy(false);
    // The group test comes 3 s after the proxy test, thus 5 s after groups were seen. Sign-in is
    // checked at that point, so a sign-in during the wait still counts.
    later(groupTestDelay, [this] {
        if (signedIn())
            call(m_calls.testCurrentGroup);
    });
}

} // namespace norvane::app
