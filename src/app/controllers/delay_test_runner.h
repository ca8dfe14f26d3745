#pragma once

#include "core/core_controller.h"
#include "core/payload/proxy_records.h"
#include "foundation/state/container_scope.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// Measures node delays through the core. A name is followed through nested groups to the node
// it ends at, which is marked as under test in the delay data source; only the result of the
// latest test of a node lands there. Create it with create(); running tests keep it alive.
class DelayTestRunner final : public std::enable_shared_from_this<DelayTestRunner> {
public:
    // How many results of a batch are waited for together (all requests go out at once).
    static constexpr qsizetype chunkSize = 100;

    static std::shared_ptr<DelayTestRunner> create(foundation::ContainerScope& scope,
                                                   core::CoreController& core);
    DelayTestRunner(const DelayTestRunner&) = delete;
    DelayTestRunner& operator=(const DelayTestRunner&) = delete;

    // Completes when the result is stored; a failed request frees the node's mark and fails.
    QCoro::Task<> testProxyDelay(core::Proxy proxy, std::optional<QString> testUrl = {});
    // One test per distinct name, all at once; fails after the first chunk holding a failure.
    // After the last chunk the re-sort counter moves on by one.
    QCoro::Task<> testProxiesDelay(QList<core::Proxy> proxies, std::optional<QString> testUrl = {});
    // The core's result, or value -1 when it gave none within the test's time.
    QCoro::Task<core::Delay> requestDelay(QString url, QString name);

private:
    DelayTestRunner(foundation::ContainerScope& scope, core::CoreController& core)
        : m_scope(scope), m_core(core) {}
    QCoro::Task<> testName(QString name, std::optional<QString> testUrl);

    foundation::ContainerScope& m_scope;
    core::CoreController& m_core;
};

} // namespace norvane::app
