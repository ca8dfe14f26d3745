#include "app/controllers/auto_latency_service.h"

#include "app/controllers/group_builder.h"
#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/util/text_form.h"

#include <QRandomGenerator>
#include <QStringList>

namespace norvane::app {

using core::Group;
using core::GroupType;
using core::Mode;
using core::Proxy;

namespace {
constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 freshMinutes = 2;
constexpr qint64 keptMinutes = 4;
constexpr int batchSkipSeconds = 3;
constexpr int recentSwitchSeconds = 10;
constexpr int spreadSeconds = 30;
constexpr int followUpSeconds = 10;

const QString globalName = QStringLiteral("GLOBAL");

bool mentions(const std::exception_ptr& error, std::initializer_list<const char*> words) {
    const QString text = foundation::describeError(error);
    for (const char* word : words)
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

bool skipped(const Group& group) {
    return group.hidden.value_or(false) || group.name == globalName;
}

const Group* named(const QList<Group>& groups, const QString& name) {
    for (const Group& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

const Proxy* memberNamed(const Group& group, const QString& name) {
    for (const Proxy& proxy : group.all)
        if (proxy.name == name)
            return &proxy;
    return nullptr;
}
} // namespace

struct AutoLatencyService::Snapshot {
    QList<Group> groups;
    SelectedMap selected;
    Mode mode = Mode::rule;
};

std::shared_ptr<AutoLatencyService>
AutoLatencyService::create(std::shared_ptr<DelayTestRunner> runner, Options options) {
    return std::shared_ptr<AutoLatencyService>(
        new AutoLatencyService(std::move(runner), std::move(options)));
}

AutoLatencyService::AutoLatencyService(std::shared_ptr<DelayTestRunner> runner, Options options)
    : m_runner(std::move(runner)), m_options(std::move(options)) {
    if (!m_options.random)
        m_options.random = [](int bound) {
            return static_cast<int>(QRandomGenerator::global()->bounded(bound));
        };
}

foundation::Clock& AutoLatencyService::clock() const {
    return m_options.clock ? *m_options.clock : foundation::Clock::current();
}

qint64 AutoLatencyService::secondsSince(qint64 micros) const {
    return (clock().nowMicros() - micros) / microsPerSecond;
}

void AutoLatencyService::later(foundation::Micros delay,
                               std::function<void(AutoLatencyService&)> action) {
    clock().singleShot(delay, [weak = weak_from_this(), action = std::move(action)] {
        if (auto self = weak.lock())
            action(*self);
    });
}

AutoLatencyService::Snapshot AutoLatencyService::read() {
    Snapshot state;
    if (const SharedList<Group> groups = m_ref->read(groupsProvider))
        state.groups = *groups;
    state.selected = m_ref->read(selectedMapProvider);
    state.mode = m_ref->read(patchTolvekConfigProvider).mode;
    return state;
}

void AutoLatencyService::start(foundation::ContainerScope* ref) {
    if (ref == m_ref && m_isActive) {
        m_log.debug(QStringLiteral("服务已使用相同ref初始化，跳过重复初始化"));
        return;
    }
    m_ref = ref;
    if (m_isActive) {
        m_log.debug(QStringLiteral("自动延迟测试服务已激活，更新ref引用"));
        return;
    }
    m_isActive = true;
    m_periodicTimer.cancel();
    m_periodicTimer = clock().repeating(period, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            foundation::runDetached(self->periodicTest(),
                                    QStringLiteral("AutoLatencyService.periodicTest"));
    });
    m_log.info(QStringLiteral("自动延迟测试服务已启动"));
}

bool AutoLatencyService::isRefValid() {
    if (!m_ref)
        return false;
    try {
        (void)m_ref->read(groupsProvider);
        return true;
    } catch (...) {
        if (!mentions(std::current_exception(), {"disposed"}))
            return true;
        m_log.warning(QStringLiteral("检测到ref已disposed，清理服务状态"));
        m_ref = nullptr;
        return false;
    }
}

bool AutoLatencyService::checkState() {
    if (!m_isActive || !m_ref) {
        m_log.warning(QStringLiteral("服务未激活或ref为空"));
        return false;
    }
    if (!isRefValid()) {
        m_log.warning(QStringLiteral("Ref已失效，服务不可用"));
        return false;
    }
    try {
        const Snapshot state = read();
        if (state.groups.isEmpty()) {
            m_log.debug(QStringLiteral("代理组数据尚未加载，跳过测试"));
            return false;
        }
        if (state.mode != Mode::global && state.mode != Mode::rule) {
            m_log.debug(QStringLiteral("当前模式(") + foundation::toText(state.mode) +
                        QStringLiteral(")不支持延迟测试"));
            return false;
        }
    } catch (...) {
        m_log.error(QStringLiteral("无法获取代理组或配置数据"), std::current_exception());
        return false;
    }
    return true;
}

std::optional<Group> AutoLatencyService::getCurrentGroup() {
    if (!m_ref || !isRefValid())
        return std::nullopt;
    try {
        const Snapshot state = read();
        if (state.groups.isEmpty())
            return std::nullopt;
        switch (state.mode) {
        case Mode::global:
            if (const Group* global = named(state.groups, globalName))
                return *global;
            return state.groups.first();
        case Mode::rule:
            for (const Group& group : state.groups)
                if (!skipped(group) && !state.selected.value(group.name).isEmpty())
                    return group;
            for (const Group& group : state.groups)
                if (!skipped(group))
                    return group;
            return state.groups.first();
        case Mode::direct:
            return std::nullopt;
        }
    } catch (...) {
        m_log.error(QStringLiteral("获取当前组失败"), std::current_exception());
    }
    return std::nullopt;
}

std::optional<Proxy> AutoLatencyService::getCurrentProxy() {
    if (!m_ref || !isRefValid()) {
        m_log.warning(QStringLiteral("ref无效，无法获取当前代理"));
        return std::nullopt;
    }
    try {
        const Snapshot state = read();
        if (state.groups.isEmpty()) {
            m_log.debug(QStringLiteral("代理组为空，无法获取当前代理"));
            return std::nullopt;
        }
        m_log.debug(QStringLiteral("当前模式: ") + foundation::toText(state.mode) +
                    QStringLiteral(", 组数量: ") + QString::number(state.groups.size()));
        const Group* group = nullptr;
        if (state.mode == Mode::global) {
            group = named(state.groups, globalName);
            if (!group)
                group = &state.groups.first();
        } else if (state.mode == Mode::rule) {
            for (const Group& candidate : state.groups) {
                if (skipped(candidate))
                    continue;
                const QString selection = state.selected.value(candidate.name);
                if (selection.isEmpty())
                    continue;
                // A selection naming a URLTest group is followed into that group.
                const Group* chosen = named(state.groups, selection);
                group = chosen && chosen->type == GroupType::URLTest ? chosen : &candidate;
                break;
            }
            for (const Group& candidate : state.groups)
                if (!group && !skipped(candidate))
                    group = &candidate;
            if (!group)
                group = &state.groups.first();
        }
        if (!group || group->all.isEmpty()) {
            m_log.debug(QStringLiteral("当前组为空或无代理节点"));
            return std::nullopt;
        }
        m_log.debug(QStringLiteral("找到当前组: ") + group->name + QStringLiteral(", 类型: ") +
                    foundation::toText(group->type) + QStringLiteral(", 节点数: ") +
                    QString::number(group->all.size()));
        QList<QString> visited;
        if (std::optional<Proxy> proxy = resolveSelectedProxy(state, *group, visited)) {
            m_log.debug(QStringLiteral("最终选中的代理: ") + proxy->name);
            return proxy;
        }
        m_log.debug(QStringLiteral("使用备用代理: ") + group->all.first().name);
        return group->all.first();
    } catch (...) {
        m_log.error(QStringLiteral("获取当前代理失败"), std::current_exception());
    }
    return std::nullopt;
}

std::optional<Proxy> AutoLatencyService::resolveSelectedProxy(const Snapshot& state,
                                                              const Group& group,
                                                              QList<QString>& visited) {
    // Groups that lead back to one already walked end the walk: nothing is found there.
    if (visited.contains(group.name))
        return std::nullopt;
    visited << group.name;
    const QString selected = state.selected.value(group.name);
    m_log.debug(QStringLiteral("组 ") + group.name + QStringLiteral(" 的选中代理: ") + selected);
    const QString firstName = group.all.isEmpty() ? QString() : group.all.first().name;
    QString current;
    QString line;
    if (group.type == GroupType::URLTest || group.type == GroupType::Fallback) {
        current = group.now.value_or(QString());
        if (current.isEmpty() && !group.all.isEmpty()) {
            current = firstName;
            m_log.debug(foundation::toText(group.type) +
                        QStringLiteral("组now为空，使用第一个节点: ") + current);
        }
        line = foundation::toText(group.type) + QStringLiteral("组当前节点: ") + current;
    } else {
        if (!selected.isEmpty()) {
            if (const Group* nested = named(state.groups, selected))
                return resolveSelectedProxy(state, *nested, visited);
        }
        if (!selected.isEmpty() && memberNamed(group, selected)) {
            current = selected;
        } else if (!selected.isEmpty()) {
            current = firstName;
            m_log.debug(QStringLiteral("选中的代理不存在，使用默认节点: ") + current);
        } else {
            current = firstName;
            m_log.debug(QStringLiteral("未选择代理，使用默认节点: ") + current);
        }
        line = QStringLiteral("Selector组当前节点: ") + current;
    }
    m_log.debug(line);
    if (!current.isEmpty()) {
        if (const Proxy* member = memberNamed(group, current)) {
            if (const Group* nested = named(state.groups, current)) {
                m_log.debug(QStringLiteral("节点 ") + current +
                            QStringLiteral(" 是组引用，递归查找真实节点"));
                return resolveSelectedProxy(state, *nested, visited);
            }
            m_log.debug(QStringLiteral("找到真实代理节点: ") + member->name);
            return *member;
        }
    }
    m_log.debug(QStringLiteral("未找到有效的代理节点"));
    return std::nullopt;
}

bool AutoLatencyService::isCacheExpired(const QString& name) {
    const auto found = m_testTimes.constFind(name);
    if (found == m_testTimes.cend())
        return true;
    const qint64 seconds = secondsSince(*found);
    if (seconds / 60 >= freshMinutes)
        return true;
    m_log.debug(QStringLiteral("代理 ") + name + QStringLiteral(" 缓存有效，距上次测试 ") +
                QString::number(seconds) + u's');
    return false;
}

QString AutoLatencyService::testUrl() {
    if (const std::optional<Group> group = getCurrentGroup(); group && group->testUrl)
        return *group->testUrl;
    return m_ref ? m_ref->read(appSettingProvider).testUrl : QString();
}

void AutoLatencyService::recordTest(const QString& name) {
    const qint64 now = clock().nowMicros();
    m_lastTestedProxy = name;
    m_lastTestTime = now;
    m_testTimes.insert(name, now);
}

bool AutoLatencyService::mayTest(const QString& refLost) {
    if (!checkState())
        return false;
    if (isRefValid())
        return true;
    m_log.warning(refLost);
    return false;
}

QCoro::Task<> AutoLatencyService::measure(Proxy proxy, QString started, QString finished,
                                          QString failed) {
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        m_log.info(started + proxy.name);
        auto testing = m_runner->testProxyDelay(proxy, testUrl());
        co_await std::move(testing);
        recordTest(proxy.name);
        m_log.info(finished + proxy.name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        m_log.error(failed, failure);
}

QCoro::Task<> AutoLatencyService::testCurrentProxy(bool force) {
    auto self = shared_from_this();
    if (!mayTest(QStringLiteral("Ref已失效，跳过延迟测试")))
        co_return;
    const std::optional<Proxy> proxy = getCurrentProxy();
    if (!proxy) {
        m_log.debug(QStringLiteral("未找到当前代理，跳过测试"));
        co_return;
    }
    if (!force && !isCacheExpired(proxy->name)) {
        m_log.debug(QStringLiteral("代理 ") + proxy->name +
                    QStringLiteral(" 无需重复测试（缓存有效）"));
        co_return;
    }
    auto measuring = measure(*proxy, QStringLiteral("开始测试节点延迟: "),
                             QStringLiteral("节点延迟测试完成: "), QStringLiteral("延迟测试失败"));
    co_await std::move(measuring);
}

QCoro::Task<> AutoLatencyService::testProxy(Proxy proxy) {
    auto self = shared_from_this();
    if (!m_isActive || !m_ref) {
        m_log.warning(QStringLiteral("服务未激活或ref为空，跳过指定节点测试"));
        co_return;
    }
    if (!isRefValid()) {
        m_log.warning(QStringLiteral("Ref已失效，跳过指定节点延迟测试"));
        co_return;
    }
    auto measuring =
        measure(std::move(proxy), QStringLiteral("开始测试指定节点延迟: "),
                QStringLiteral("指定节点延迟测试完成: "), QStringLiteral("指定节点延迟测试失败"));
    co_await std::move(measuring);
}

QCoro::Task<> AutoLatencyService::testCurrentGroup(int limit) {
    auto self = shared_from_this();
    if (!mayTest(QStringLiteral("Ref已失效，跳过批量延迟测试")))
        co_return;
    std::exception_ptr failure;
    try {
        const std::optional<Group> group = getCurrentGroup();
        if (!group || group->all.isEmpty()) {
            m_log.debug(QStringLiteral("未找到当前组或组为空，跳过批量测试"));
            co_return;
        }
        std::optional<QString> skip;
        if (m_lastTestTime && secondsSince(*m_lastTestTime) < batchSkipSeconds)
            skip = m_lastTestedProxy;
        QList<Proxy> candidates;
        QStringList names;
        for (const Proxy& proxy : group->all) {
            if (candidates.size() >= limit)
                break;
            if (skip && proxy.name == *skip)
                continue;
            candidates << proxy;
            names << proxy.name;
        }
        if (candidates.isEmpty()) {
            m_log.debug(QStringLiteral("批量测试候选节点为空（可能都刚测过），跳过"));
            co_return;
        }
        m_log.info(QStringLiteral("AutoLatencyService: 开始批量测试当前组 ") + group->name +
                   QStringLiteral(" 的节点，数量: ") + QString::number(candidates.size()));
        m_log.debug(QStringLiteral("AutoLatencyService: 测试节点列表: ") +
                    names.join(QStringLiteral(", ")));
        auto testing = m_runner->testProxiesDelay(std::move(candidates), testUrl());
        co_await std::move(testing);
        m_log.info(QStringLiteral("批量延迟测试完成"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        m_log.error(QStringLiteral("批量延迟测试失败"), failure);
}

void AutoLatencyService::cleanExpiredCache() {
    QStringList removed;
    for (auto it = m_testTimes.begin(); it != m_testTimes.end();) {
        if (secondsSince(it.value()) / 60 >= keptMinutes) {
            removed << it.key();
            it = m_testTimes.erase(it);
        } else {
            ++it;
        }
    }
    if (!removed.isEmpty())
        m_log.debug(QStringLiteral("AutoLatencyService: 清理过期缓存: ") +
                    removed.join(QStringLiteral(", ")));
}

QCoro::Task<> AutoLatencyService::periodicTest() {
    auto self = shared_from_this();
    if (!checkState()) {
        m_log.warning(QStringLiteral("服务状态检查失败，跳过定期测试"));
        co_return;
    }
    std::exception_ptr failure;
    try {
        m_log.info(QStringLiteral("执行定期延迟测试"));
        cleanExpiredCache();
        auto testing = testCurrentProxy(false);
        co_await std::move(testing);
        const int spread = m_options.random(spreadSeconds);
        later(std::chrono::seconds(followUpSeconds + spread), [](AutoLatencyService& service) {
            if (service.checkState())
                foundation::runDetached(service.testCurrentGroup(periodicGroupLimit),
                                        QStringLiteral("AutoLatencyService.testCurrentGroup"));
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    m_log.error(QStringLiteral("定期测试执行失败"), failure);
    if (mentions(failure, {"disposed", "invalid"})) {
        m_log.warning(QStringLiteral("检测到状态异常，重置服务状态"));
        m_ref = nullptr;
    }
}

void AutoLatencyService::onNodeSwitched() {
    foundation::runDetached(afterSwitch(), QStringLiteral("AutoLatencyService.onNodeSwitched"));
}

QCoro::Task<> AutoLatencyService::afterSwitch() {
    auto self = shared_from_this();
    m_log.info(QStringLiteral("检测到节点切换，将自动测试新节点"));
    auto pause = clock().sleep(switchPause);
    co_await std::move(pause);
    if (!checkState() || !isRefValid())
        co_return;
    const std::optional<Proxy> proxy = getCurrentProxy();
    if (!proxy) {
        m_log.warning(QStringLiteral("节点切换后未找到有效代理"));
        co_return;
    }
    if (m_lastTestedProxy == proxy->name && m_lastTestTime &&
        secondsSince(*m_lastTestTime) < recentSwitchSeconds) {
        m_log.debug(QStringLiteral("节点 ") + proxy->name +
                    QStringLiteral(" 刚测试过，跳过重复测试"));
        co_return;
    }
    m_log.info(QStringLiteral("执行节点切换后的延迟测试: ") + proxy->name);
    foundation::runDetached(testCurrentProxy(true),
                            QStringLiteral("AutoLatencyService.testCurrentProxy"));
}

void AutoLatencyService::onConnectionChanged(bool connected) {
    if (!connected) {
        m_log.info(QStringLiteral("代理连接断开"));
        return;
    }
    m_log.info(QStringLiteral("代理连接成功，将自动测试当前节点"));
    later(connectPause, [](AutoLatencyService& service) {
        if (!service.checkState() || !service.isRefValid())
            return;
        foundation::runDetached(service.testCurrentProxy(true),
                                QStringLiteral("AutoLatencyService.testCurrentProxy"));
        service.later(connectGroupPause, [](AutoLatencyService& again) {
            if (again.checkState() && again.isRefValid())
                foundation::runDetached(again.testCurrentGroup(periodicGroupLimit),
                                        QStringLiteral("AutoLatencyService.testCurrentGroup"));
        });
    });
}

} // namespace norvane::app
