/*
 * Runs delay tests as coroutines, singly or in batches, with both routes meeting in testName. That
 * method resolves a name through the groups' current choices, marks the node in the delay data
 * source, asks the core, and then stores the result or releases the mark. The token from beginTest
 * ties each outcome to its own test. A batch starts its tests together and collects them in
 * chunks.
 */
#include "app/controllers/delay_test_runner.h"

#include "app/controllers/group_builder.h"
#include "app/state/delay_data_source.h"
#include "app/state/proxy_providers.h"
#include "app/state/watched_providers.h"
#include "foundation/async/task_util.h"

#include <QSet>

namespace norvane::app {

std::shared_ptr<DelayTestRunner> DelayTestRunner::create(foundation::ContainerScope& scope,
                                                         core::CoreController& core) {
    return std::shared_ptr<DelayTestRunner>(new DelayTestRunner(scope, core));
}

QCoro::Task<core::Delay> DelayTestRunner::requestDelay(QString url, QString name) {
    auto asking = m_core.testDelay(std::move(url), std::move(name));
    co_return co_await std::move(asking);
}

QCoro::Task<> DelayTestRunner::testProxyDelay(core::Proxy proxy, std::optional<QString> testUrl) {
    auto testing = testName(std::move(proxy.name), std::move(testUrl));
    co_await std::move(testing);
}

QCoro::Task<> DelayTestRunner::testName(QString name, std::optional<QString> testUrl) {
    auto self = shared_from_this();
    const SharedList<core::Group> groups = m_scope.read(groupsProvider);
    const SelectedProxyState real = GroupBuilder::resolveRealSelectedProxy(
        groups ? *groups : QList<core::Group>{}, m_scope.read(selectedMapProvider), name);
    // The last group passed through decides the URL, and the caller's testUrl counts only without
    // one: a group with URL U set to node N tests N against U.
    const QString url = real.testUrl && !real.testUrl->isEmpty()
                            ? *real.testUrl
                            : m_scope.read(getRealTestUrlProvider(testUrl));
    // Only an empty input name resolves to an empty one; it completes without a mark or a request.
    if (real.proxyName.isEmpty())
        co_return;
    const int token = DelayDataSource(m_scope).beginTest(url, real.proxyName);
    std::exception_ptr failure;
    try {
        auto asking = requestDelay(url, real.proxyName);
        const core::Delay delay = co_await std::move(asking);
        DelayDataSource(self->m_scope).setDelay(delay, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        DelayDataSource(self->m_scope).endTest(url, real.proxyName, token);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> DelayTestRunner::testProxiesDelay(QList<core::Proxy> proxies,
                                                std::optional<QString> testUrl) {
    auto self = shared_from_this();
    // Names are compared before resolution, so two groups ending at the same node still test it
    // twice.
    QList<foundation::SharedTask<void>> tests;
    QSet<QString> seen;
    for (const core::Proxy& proxy : proxies) {
        if (seen.contains(proxy.name))
            continue;
        seen.insert(proxy.name);
        tests.append(foundation::SharedTask<void>(testName(proxy.name, testUrl)));
    }
    // With 250 tests the chunks are 0-99, 100-199 and 200-249. A failure doesn't cut its chunk
    // short, but later chunks are then not awaited and the re-sort counter stays unchanged.
    for (qsizetype start = 0; start < tests.size(); start += chunkSize) {
        std::exception_ptr first;
        for (qsizetype i = start; i < std::min(start + chunkSize, tests.size()); ++i) {
            try {
                auto waiting = tests[i].get();
                co_await std::move(waiting);
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }
    self->m_scope.update(sortNumProvider, [](int n) { return n + 1; });
}

} // namespace norvane::app
