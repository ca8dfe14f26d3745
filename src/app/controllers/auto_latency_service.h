#pragma once

#include "app/controllers/delay_test_runner.h"
#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

struct AutoLatencyOptions {
    foundation::Clock* clock = nullptr; // none: the current clock
    // A whole number in [0, bound); the spread of the follow-up batch test.
    std::function<int(int bound)> random = {};
};

// Measures, unasked, the node that carries traffic and a few others of its group: every
// 5 minutes, after a node switch and after the proxy connects. A node tested less than 2 whole
// minutes ago is not tested again unless forced. Every state it reads comes through the scope a
// screen handed it (`ref`); nothing it does ever fails towards its caller.
class AutoLatencyService final : public std::enable_shared_from_this<AutoLatencyService> {
public:
    using Options = AutoLatencyOptions;
    static constexpr foundation::Micros period = std::chrono::minutes(5);
    static constexpr foundation::Micros switchPause = std::chrono::seconds(2);
    static constexpr foundation::Micros connectPause = std::chrono::milliseconds(1500);
    static constexpr foundation::Micros connectGroupPause = std::chrono::seconds(2);
    static constexpr int periodicGroupLimit = 3;

    static std::shared_ptr<AutoLatencyService> create(std::shared_ptr<DelayTestRunner> runner,
                                                      Options options = {});
    AutoLatencyService(const AutoLatencyService&) = delete;
    AutoLatencyService& operator=(const AutoLatencyService&) = delete;
    ~AutoLatencyService() { m_periodicTimer.cancel(); }

    void start(foundation::ContainerScope* ref);
    [[nodiscard]] bool checkState();
    [[nodiscard]] bool isRefValid();
    [[nodiscard]] std::optional<core::Group> getCurrentGroup();
    [[nodiscard]] std::optional<core::Proxy> getCurrentProxy();
    [[nodiscard]] bool isCacheExpired(const QString& name);

    QCoro::Task<> testCurrentProxy(bool force = false);
    QCoro::Task<> testProxy(core::Proxy proxy);
    QCoro::Task<> testCurrentGroup(int limit = 5);
    void cleanExpiredCache();
    void onNodeSwitched();
    void onConnectionChanged(bool connected);

    [[nodiscard]] bool isActive() const { return m_isActive; }
    [[nodiscard]] const std::optional<QString>& lastTestedProxy() const {
        return m_lastTestedProxy;
    }
    [[nodiscard]] bool hasPeriodicTimer() const { return m_periodicTimer.isActive(); }

private:
    AutoLatencyService(std::shared_ptr<DelayTestRunner> runner, Options options);

    // What the tests read through `ref`.
    struct Snapshot;
    [[nodiscard]] Snapshot read();
    [[nodiscard]] foundation::Clock& clock() const;
    [[nodiscard]] qint64 secondsSince(qint64 micros) const;
    [[nodiscard]] QString testUrl();
    [[nodiscard]] std::optional<core::Proxy>
    resolveSelectedProxy(const Snapshot& state, const core::Group& group, QList<QString>& visited);
    void recordTest(const QString& name);
    // checkState, then the reference, logging `refLost` when it is gone.
    [[nodiscard]] bool mayTest(const QString& refLost);
    // One node's test with its log lines; never fails.
    QCoro::Task<> measure(core::Proxy proxy, QString started, QString finished, QString failed);
    QCoro::Task<> periodicTest();
    QCoro::Task<> afterSwitch();
    void later(foundation::Micros delay, std::function<void(AutoLatencyService&)> action);

    std::shared_ptr<DelayTestRunner> m_runner;
    Options m_options;
    foundation::TaggedLogger m_log{QStringLiteral("auto_latency_service")};
    foundation::TimerHandle m_periodicTimer;
    std::optional<QString> m_lastTestedProxy;
    std::optional<qint64> m_lastTestTime; // µs on the clock
    bool m_isActive = false;
    foundation::ContainerScope* m_ref = nullptr;
    QHash<QString, qint64> m_testTimes;
};

} // namespace norvane::app
