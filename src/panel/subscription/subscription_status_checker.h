#pragma once

#include <QDateTime>
#include <optional>

namespace norvane::panel {

// The one status checker of the app: every caller sees the check in progress and the time of
// the last check of every other caller.
class SubscriptionStatusChecker final {
public:
    // Made on first use, kept for the run.
    [[nodiscard]] static SubscriptionStatusChecker& instance();

    [[nodiscard]] bool checkInProgress() const { return m_inProgress; }
    [[nodiscard]] const std::optional<QDateTime>& lastCheck() const { return m_lastCheck; }
    // Marks a check as started at `now`.
    void beginCheck(const QDateTime& now) {
        m_inProgress = true;
        m_lastCheck = now;
    }
    void endCheck() { m_inProgress = false; }

    SubscriptionStatusChecker(const SubscriptionStatusChecker&) = delete;
    SubscriptionStatusChecker& operator=(const SubscriptionStatusChecker&) = delete;

private:
    SubscriptionStatusChecker() = default;

    bool m_inProgress = false;
    std::optional<QDateTime> m_lastCheck;
};

} // namespace norvane::panel
