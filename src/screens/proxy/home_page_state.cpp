/*
 * Holds the state behind the home dashboard and turns its presses into app actions. The
 * constructor binds properties to the app's providers and adds listeners for what a binding can't
 * express: ending pending states, the node selector's busy flag and the shown node. Presses write
 * to the providers or call the Actions hooks, and provider changes come back through the same
 * bindings and listeners. Delayed work sits in timers, which the destructor cancels, and in a
 * debouncer handed in by the caller. Coroutines can outlive the page, so each keeps a copy of
 * m_alive and tests it after an await before it touches a member.
 */
#include "screens/proxy/home_page_state.h"

#include "app/controllers/group_builder.h"
#include "app/state/app_state_providers.h"
#include "app/state/panel_states.h"
#include "app/state/proxy_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"
#include "app/state/watched_providers.h"
#include "core/profile_providers.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"
#include "foundation/log/message_queue.h"
#include "l10n/app_texts.h"

#include <algorithm>
#include <cmath>

namespace norvane::screens {

namespace {
using namespace std::chrono_literals;

// The wait between a press and the status change; a second press within it can still call off a
// start.
constexpr auto statusDelay = 300ms;

HomePageState::Mode modeOf(const core::TolvekConfig& patch) {
    switch (patch.mode) {
    case core::Mode::rule:
        return HomePageState::Mode::Rule;
    case core::Mode::global:
        return HomePageState::Mode::Global;
    case core::Mode::direct:
        return HomePageState::Mode::Direct;
    }
    // Reached only by a value outside the enumerators above; it shows as rule mode.
    return HomePageState::Mode::Rule;
}

// Changes the one field on a copy of the config and hands the copy back, so every other setting
// stays as it was.
void setTunEnable(foundation::ContainerScope& scope, bool enable) {
    scope.update(app::patchTolvekConfigProvider, [enable](core::TolvekConfig patch) {
        patch.tun.enable = enable;
        return patch;
    });
}

// The flag and the status are separate signals, and either is enough: with the flag off, a status
// of downloading, validating or saving still counts as running.
bool importRuns(const app::SubscriptionImportState& import) {
    using Status = app::SubscriptionImportStatus;
    return import.isImporting || import.status == Status::downloading ||
           import.status == Status::validating || import.status == Status::saving;
}

// Hiding applies only to a known address. Without one the text shows dots while detection loads
// and "timeout" once it doesn't, hidden or not.
QString ipTextFor(const app::NetworkDetectionState& detection, bool hidden) {
    if (!detection.ipInfo)
        return detection.isLoading ? QStringLiteral("···") : QStringLiteral("timeout");
    return hidden ? QStringLiteral("*.*.*.*") : detection.ipInfo->ip;
}

// Puts a zero in front and keeps the last two characters: 7 gives "07", and 42 gives "042", cut to
// "42". A third digit would be lost, which is why the hours are capped before they get here.
QString twoDigits(qint64 value) {
    return QStringLiteral("0%1").arg(value).right(2);
}
} // namespace

// 3,725,000 ms is 3725 s: one full hour, 62 full minutes of which 2 are left over, and 5 seconds,
// so "01:02:05". From 100 hours on the text stays at the cap.
QString formatRunTime(std::optional<qint64> millis) {
    if (!millis)
        return QStringLiteral("00:00:00");
    const double s = static_cast<double>(*millis) / 1000.0;
    const auto hours = static_cast<qint64>(std::floor(s / 3600));
    if (hours > 99)
        return QStringLiteral("99:59:59");
    // std::fmod keeps the sign of its first argument, so a negative remainder is moved up by one
    // period into the range from 0 to below `by`.
    const auto positiveMod = [](double value, double by) {
        const double r = std::fmod(value, by);
        return r < 0 ? r + by : r;
    };
    const auto minutes = static_cast<qint64>(std::floor(positiveMod(s / 60, 60)));
    const auto seconds = static_cast<qint64>(std::floor(positiveMod(s, 60)));
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
}

// Below 500 the struct's defaults stay in force. The tiers and fillsSpare have separate limits: a
// height of 620 gets the middle tier's gap of 10 and also fills the spare space, while exactly 600
// doesn't.
DashboardSpacing dashboardSpacing(double availableHeight) {
    DashboardSpacing spacing;
    if (availableHeight >= 650)
        spacing = {.gap = 14, .margin = 12, .inset = 16};
    else if (availableHeight >= 500)
        spacing = {.gap = 10, .margin = 10, .inset = 16};
    spacing.fillsSpare = availableHeight > 600;
    return spacing;
}

std::optional<std::pair<QString, QString>> globalNodeChoice(const QList<core::Group>& groups) {
    if (groups.isEmpty())
        return std::nullopt;
    const auto named = std::find_if(groups.begin(), groups.end(), [](const core::Group& group) {
        return group.name == QStringLiteral("GLOBAL");
    });
    // The fallback may be a group of another name, so the result carries the name of the group
    // really used, and the selection is stored under that.
    const core::Group& global = named != groups.end() ? *named : groups.front();
    for (const core::Proxy& member : global.all) {
        // Upper-casing makes the test ignore case, so a member called "Direct" is skipped too.
        const QString upper = member.name.toUpper();
        if (upper != QStringLiteral("DIRECT") && upper != QStringLiteral("REJECT"))
            return std::pair(global.name, member.name);
    }
    return std::nullopt;
}

// In rule mode the first visible group with a stored selection wins. If that selection names a
// URLTest group, the inner group takes its place: "Proxy" set to "Auto", where "Auto" currently
// uses "HK 1", gives the pair "Auto" and "HK 1". Only one level is followed, and global mode
// doesn't follow any.
std::optional<HomeNode> homeNodeChoice(const QList<core::Group>& groups,
                                       const foundation::OrderedMap<QString, QString>& selected,
                                       core::Mode mode) {
    if (groups.isEmpty() || mode == core::Mode::direct)
        return std::nullopt;
    const QString global = QStringLiteral("GLOBAL");
    const auto named = [&groups](const QString& name) -> const core::Group* {
        for (const core::Group& group : groups)
            if (group.name == name)
                return &group;
        return nullptr;
    };
    // Finds a group only if it exists and is of type URLTest; an ordinary node name gives null,
    // and the caller keeps the outer group.
    const auto urlTest = [&named](const QString& name) -> const core::Group* {
        const core::Group* group = name.isEmpty() ? nullptr : named(name);
        return group && group->type == core::GroupType::URLTest ? group : nullptr;
    };
    const auto shown = [&global](const core::Group& group) {
        return !group.hidden.value_or(false) && group.name != global;
    };
    const core::Group* chosen = nullptr;
    if (mode == core::Mode::global) {
        chosen = named(global);
        if (!chosen)
            chosen = &groups.front();
    } else {
        for (const core::Group& group : groups) {
            const QString* selection = selected.find(group.name);
            if (!shown(group) || !selection || selection->isEmpty())
                continue;
            const core::Group* inner = urlTest(*selection);
            chosen = inner ? inner : &group;
            break;
        }
        // No visible group has a selection. The first visible one is used, or the very first if
        // all are hidden, and its `now` value replaces the selection in the search for an inner
        // group.
        if (!chosen) {
            const auto first = std::find_if(groups.begin(), groups.end(), shown);
            chosen = first != groups.end() ? &*first : &groups.front();
            if (const core::Group* inner = urlTest(chosen->now.value_or(QString())))
                chosen = inner;
        }
    }
    if (chosen->all.isEmpty())
        return std::nullopt;
    // A URLTest group picks its own node, so its `now` counts and the stored selection is ignored.
    // Other groups combine the selection with their own data in currentChoice.
    const QString* selection = selected.find(chosen->name);
    const QString name =
        chosen->type == core::GroupType::URLTest
            ? chosen->now.value_or(QString())
            : app::GroupBuilder::currentChoice(*chosen, selection ? *selection : QString());
    // The name may be empty or refer to a node that has left the group. The first member then
    // stands in, which exists because an empty group has returned above.
    const auto member =
        std::find_if(chosen->all.begin(), chosen->all.end(),
                     [&name](const core::Proxy& proxy) { return proxy.name == name; });
    return HomeNode{chosen->name,
                    member != chosen->all.end() ? member->name : chosen->all.front().name};
}

HomePageState::HomePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                             Actions actions, foundation::Debouncer& debouncer,
                             foundation::Clock& clock, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_debouncer(debouncer), m_clock(clock),
      m_actions(std::move(actions)),
      m_groups([](const core::Group& group) { return group.name; },
               {{"name", [](const core::Group& group) { return QVariant(group.name); }},
                {"now",
                 [](const core::Group& group) { return QVariant(group.now.value_or(QString())); }}},
               this) {
    // Filling in a default lets later code call showSnackBar without a check. The other hooks may
    // stay empty and are tested before use.
    if (!m_actions.showSnackBar)
        m_actions.showSnackBar = [](const QString& text, foundation::Micros duration) {
            foundation::showMessage(text, duration);
        };
    bindTo(m_isStart, app::isStartProvider, [](bool started) { return started; });
    bindTo(m_mode, app::patchTolvekConfigProvider, modeOf);
    bindTo(m_runTimeText, app::runTimeProvider, formatRunTime);
    bindTo(m_tunEnabled, app::patchTolvekConfigProvider,
           [](const core::TolvekConfig& patch) { return patch.tun.enable; });
    // A null list becomes an empty one, so the model has no rows before groups arrive.
    feed(m_groups, app::groupsProvider, [](const app::SharedList<core::Group>& groups) {
        return groups ? *groups : QList<core::Group>{};
    });

    // The bindings below capture these providers by reference, so the page keeps a hold on each.
    // m_listeners is declared before the bound properties and is therefore destroyed after them;
    // keep that order.
    auto& selector = scope.get(app::startButtonSelectorStateProvider);
    auto& import = scope.get(app::subscriptionImportStateProvider);
    auto& plan = scope.get(app::panelPlanProvider);
    m_listeners.push_back(scope.hold(app::startButtonSelectorStateProvider));
    m_listeners.push_back(scope.hold(app::subscriptionImportStateProvider));
    m_listeners.push_back(scope.hold(app::panelPlanProvider));
    // The order of the tests is the priority. An existing profile gives the normal button even
    // while an import runs; the import, plan and retry views appear only without a profile.
    m_buttonView.setBinding([&selector, &import, &plan] {
        const app::StartButtonSelectorState state = selector.value();
        if (!state.isInit)
            return ButtonView::Nothing;
        if (state.hasProfile)
            return ButtonView::Normal;
        if (importRuns(import.value()))
            return ButtonView::Importing;
        return plan.value().hasNoPlan() ? ButtonView::NoPlan : ButtonView::Retry;
    });
    m_retryEnabled.setBinding([&import] { return !import.value().isImporting; });
    bindTo(m_detection, app::networkDetectionProvider,
           [](const app::NetworkDetectionState& state) { return state; });
    m_ipText.setBinding([this] { return ipTextFor(m_detection.value(), m_ipHidden.value()); });

    // Starting or stopping ends whatever the button had pending and tells the latency service.
    m_listeners.push_back(scope.listen(
        app::runTimeProvider, [this](const std::optional<std::optional<qint64>>& previous,
                                     const std::optional<qint64>& next) {
            // The run time changes while the proxy runs, but only a move between empty and set
            // matters here. A missing previous value counts as stopped.
            if ((previous && previous->has_value()) == next.has_value())
                return;
            setPending(false, false, false);
            setNodeBusy(false, false);
            if (m_actions.connectionChanged)
                m_actions.connectionChanged(next.has_value());
        }));

    // The node selector's busy state follows the import and the groups.
    m_listeners.push_back(scope.listen(
        app::subscriptionImportStateProvider,
        [this](const std::optional<app::SubscriptionImportState>& previous,
               const app::SubscriptionImportState& next) {
            const bool was = previous && previous->isImporting;
            if (next.isImporting && !was) {
                // With the flag already set, as after redownloadConfig, setNodeBusy would find
                // nothing new and stay silent. The signal is sent by hand because nodeBusy() also
                // depends on the import.
                if (!m_nodeBusy)
                    setNodeBusy(true, m_initialLoad);
                else
                    Q_EMIT nodeBusyChanged();
            } else if (!next.isImporting && was) {
                // The import's share of nodeBusy() has just ended, whatever m_nodeBusy says. The
                // flag itself follows 800 ms later, unless another import is running by then.
                Q_EMIT nodeBusyChanged();
                endNodeBusyLater(800ms, [this] {
                    return !m_scope.read(app::subscriptionImportStateProvider).isImporting;
                });
            }
        }));
    m_listeners.push_back(scope.listen(
        app::groupsProvider, [this](const std::optional<app::SharedList<core::Group>>& previous,
                                    const app::SharedList<core::Group>& next) {
            // Arriving groups end the busy state after 500 ms, replacing any end already
            // scheduled. Groups that vanish while the proxy is stopped bring back the first-load
            // state.
            const bool hasNext = next && !next->isEmpty();
            if (hasNext && m_nodeBusy)
                endNodeBusyLater(500ms, [] { return true; });
            const bool had = previous && *previous && !(*previous)->isEmpty();
            if (had && !hasNext && !m_scope.read(app::runTimeProvider))
                setNodeBusy(true, true);
        }));

    // The node selector: the shown node follows the groups, selections and mode; a changed
    // selection is a node switch for the latency service 300 ms later.
    const auto nodeInputs = [this](const auto&, const auto&) { updateNode(); };
    m_listeners.push_back(scope.listen(app::groupsProvider, nodeInputs));
    m_listeners.push_back(scope.listen(app::patchTolvekConfigProvider, nodeInputs));
    m_listeners.push_back(
        scope.listen(app::selectedMapProvider, [this](const auto& previous, const auto& next) {
            updateNode();
            // Without a previous map there is nothing to compare, so no switch is reported.
            // Restarting the timer merges quick changes into one call, 300 ms after the last. It
            // comes on top of the call updateNode makes when the shown node differs.
            if (previous && *previous != next) {
                m_switchTimer.cancel();
                m_switchTimer = m_clock.singleShot(300ms, [this] { call(m_actions.nodeSwitched); });
            }
        }));
    // The first node is set before the latency hook runs, and m_nodeShown is still false, so it
    // isn't reported as a switch.
    updateNode();
    call(m_actions.startLatency);
    // An initialised app without groups is still waiting for its first load, so the selector
    // starts out busy.
    if (const auto groups = scope.read(app::groupsProvider);
        (!groups || groups->isEmpty()) && scope.read(app::initProvider))
        setNodeBusy(true, true);
    m_firstTestTimer = m_clock.singleShot(1500ms, [this] { call(m_actions.testCurrentProxy); });
}

// The flag is cleared before the guide is completed, because completing it lets
// enableTunAfterGuide go on, and that must find the page gone. A status change still waiting in
// the debouncer captures this and is cancelled; one that has begun works on its own copies and
// runs to its end.
HomePageState::~HomePageState() {
    *m_alive = false;
    m_globalNodeTimer.cancel();
    m_switchTimer.cancel();
    m_firstTestTimer.cancel();
    m_busyEndTimer.cancel();
    if (m_tunGuide)
        m_tunGuide->complete(false);
    if (m_busy && !m_started)
        m_debouncer.cancel(foundation::FunctionTag::updateStatus);
}

// One signal serves the height and all the values derived from it, so it is sent even when the new
// height stays in the same tier.
void HomePageState::setAvailableHeight(double height) {
    if (height == m_availableHeight)
        return;
    m_availableHeight = height;
    m_spacing = dashboardSpacing(height);
    Q_EMIT spacingChanged();
}

// Busy without started means the change is waiting out its delay; busy and started means it is
// running. No property shows m_started, so a change to it alone sends no signal. The fields are
// set first, so slots read the new state.
void HomePageState::setPending(bool busy, bool target, bool started) {
    const bool changed = busy != m_busy || target != m_target;
    m_busy = busy;
    m_target = target;
    m_started = started;
    if (changed)
        Q_EMIT connectPendingChanged();
}

// The first press schedules the opposite of the current state, and a press while busy can only
// call off a start. A stop is allowed whenever the proxy runs, but a start needs at least one
// group and a current profile; otherwise a message shows for 3 s.
void HomePageState::pressConnect() {
    const bool running = m_scope.read(app::runTimeProvider).has_value();
    if (!m_busy) {
        const auto groups = m_scope.read(app::groupsProvider);
        const bool allowed = running || (groups && !groups->isEmpty() &&
                                         m_scope.read(core::currentProfileProvider).has_value());
        if (!allowed) {
            auto texts = l10n::AppTexts::current();
            m_actions.showSnackBar((texts ? texts : l10n::AppTexts::in(QStringLiteral("en")))
                                       ->xboardSubscriptionLoading(),
                                   std::chrono::seconds(3));
            return;
        }
        const bool target = !running;
        // Set before the delay begins, so the button reacts at once and a second press takes the
        // busy branch.
        setPending(true, target, false);
        m_debouncer.call(
            foundation::FunctionTag::updateStatus, [this, target] { runStatusChange(target); },
            statusDelay);
        return;
    }
    if (m_target) {
        // A start that has begun runs on; only a pending one is called off.
        m_debouncer.cancel(foundation::FunctionTag::updateStatus);
        setPending(false, false, false);
    }
}

void HomePageState::runStatusChange(bool target) {
    // From here on the destructor no longer cancels the change.
    m_started = true;
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would die with the lambda when this method returns.
    auto run = [](std::function<QCoro::Task<>(bool)> update, bool target,
                  std::shared_ptr<bool> alive, QPointer<HomePageState> page) -> QCoro::Task<> {
        try {
            if (update) {
                auto updating = update(target);
                co_await updating;
            }
        } catch (...) {
            foundation::AppLogger::log(QStringLiteral("updateStatus error: ") +
                                       foundation::describeError(std::current_exception()));
        }
        // Reached after success, failure or an empty hook alike, so an error can't leave the
        // button pending.
        if (*alive && page)
            page->setPending(false, false, false);
    };
    foundation::runDetached(run(m_actions.updateStatus, target, m_alive, QPointer(this)),
                            QStringLiteral("updateStatus"));
}

void HomePageState::retryImport() {
    if (m_retryEnabled.value() && m_actions.refreshSubscription)
        foundation::runDetached(m_actions.refreshSubscription(),
                                QStringLiteral("refreshSubscription"));
}

void HomePageState::openPlans() {
    call(m_actions.openPlans);
}

// An invalid QVariant reaches QML as undefined, which keeps "not measured" apart from a delay of
// 0.
QVariant HomePageState::nodeDelay() const {
    return m_nodeDelay ? QVariant(*m_nodeDelay) : QVariant();
}

// Joins the page's own flag with the import's live state. Nothing tracks that read, so the import
// listener has to send nodeBusyChanged itself.
bool HomePageState::nodeBusy() const {
    return m_nodeBusy || m_scope.read(app::subscriptionImportStateProvider).isImporting;
}

void HomePageState::setNodeBusy(bool busy, bool initialLoad) {
    // Cancelled even if nothing else changes: a newly set state must not be ended by a timer meant
    // for an earlier one.
    m_busyEndTimer.cancel();
    if (busy == m_nodeBusy && initialLoad == m_initialLoad)
        return;
    m_nodeBusy = busy;
    m_initialLoad = initialLoad;
    Q_EMIT nodeBusyChanged();
}

// There is one end timer, so the latest call sets both the delay and the condition. Capturing this
// is fine because the destructor cancels the timer.
void HomePageState::endNodeBusyLater(std::chrono::milliseconds delay, std::function<bool()> still) {
    m_busyEndTimer.cancel();
    m_busyEndTimer = m_clock.singleShot(delay, [this, still = std::move(still)] {
        if (still())
            setNodeBusy(false, false);
    });
}

void HomePageState::followNodeDelay() {
    // The old subscription goes first, or results for the previous node would still be written to
    // m_nodeDelay.
    m_delayListener = {};
    std::optional<int> delay;
    if (m_node) {
        const auto groups = m_scope.read(app::groupsProvider);
        std::optional<QString> testUrl;
        if (groups)
            for (const core::Group& group : *groups)
                if (group.name == m_node->group)
                    testUrl = group.testUrl;
        // The delay is looked up by node name together with the test URL of the shown group, so
        // the same node can have different delays in groups with different URLs.
        const auto& provider = app::getDelayProvider(app::DelayQuery{m_node->node, testUrl});
        m_delayListener =
            m_scope.listen(provider, [this](const auto&, const std::optional<int>& next) {
                m_nodeDelay = next;
                Q_EMIT nodeDelayChanged();
            });
        delay = m_scope.read(provider);
    }
    // Moving from a node with 120 ms to an untested one clears the value and sends the signal; two
    // nodes with equal delays send none.
    if (delay != m_nodeDelay) {
        m_nodeDelay = delay;
        Q_EMIT nodeDelayChanged();
    }
}

// m_node holds only names, so the full proxy record is looked up in the current groups. If the
// group or node is gone, nothing is tested.
void HomePageState::testNode() {
    if (!m_node || !m_actions.testProxy)
        return;
    const auto groups = m_scope.read(app::groupsProvider);
    if (!groups)
        return;
    for (const core::Group& group : *groups)
        if (group.name == m_node->group)
            for (const core::Proxy& proxy : group.all)
                if (proxy.name == m_node->node)
                    return m_actions.testProxy(proxy);
}

void HomePageState::redownloadConfig() {
    if (nodeBusy() || !m_actions.refreshSubscription)
        return;
    // Set before the task starts, so a second press is turned away by the check above. This isn't
    // a first load, so nodeLoading stays false. The import and groups listeners clear the flag.
    setNodeBusy(true, false);
    foundation::runDetached(runRedownload(), QStringLiteral("redownloadConfig"));
}

QCoro::Task<> HomePageState::runRedownload() {
    // Both copies are made before the first await, since the members may be gone when the
    // coroutine resumes.
    const std::shared_ptr<bool> alive = m_alive;
    const auto show = m_actions.showSnackBar;
    auto texts = l10n::AppTexts::current();
    if (!texts)
        texts = l10n::AppTexts::in(QStringLiteral("en"));
    try {
        auto refreshing = m_actions.refreshSubscription();
        const bool done = co_await refreshing;
        // A result shows for 2 s, a raised failure with its text for 3 s.
        if (*alive)
            show(done ? texts->xboardImportSuccess() : texts->xboardImportFailed(),
                 std::chrono::seconds(2));
    } catch (...) {
        if (*alive)
            show(texts->xboardImportFailed() + QStringLiteral(": ") +
                     foundation::describeError(std::current_exception()),
                 std::chrono::seconds(3));
    }
}

void HomePageState::openNodeSwitcher() {
    if (m_switcherOpen)
        return;
    m_switcherOpen = true;
    Q_EMIT switcherOpenChanged();
}

void HomePageState::closeNodeSwitcher() {
    if (!m_switcherOpen)
        return;
    m_switcherOpen = false;
    Q_EMIT switcherOpenChanged();
}

// Members are joined group by group without removing repeats, so a node listed in two groups is
// passed twice. Without groups the hook gets an empty list.
void HomePageState::testSwitcherNodes() {
    if (!m_actions.testProxies)
        return;
    QList<core::Proxy> members;
    if (const auto groups = m_scope.read(app::groupsProvider))
        for (const core::Group& group : *groups)
            members << group.all;
    m_actions.testProxies(std::move(members));
}

void HomePageState::toggleIpHidden() {
    m_ipHidden = !m_ipHidden.value();
}

void HomePageState::selectMode(Mode mode) {
    // Direct can be shown but not chosen here, and choosing the current mode again has no effect.
    if (mode == Mode::Direct || mode == m_mode.value())
        return;
    const core::Mode next = mode == Mode::Global ? core::Mode::global : core::Mode::rule;
    // m_mode isn't set here; it follows through its binding to this provider.
    m_scope.update(app::patchTolvekConfigProvider, [next](core::TolvekConfig patch) {
        patch.mode = next;
        return patch;
    });
    if (next == core::Mode::global)
        app::updateCurrentGroupName(m_scope, QStringLiteral("GLOBAL"));
    app::addCheckIpNum(m_scope, m_debouncer);
    if (next == core::Mode::global) {
        m_globalNodeTimer.cancel();
        // The groups are read when the timer fires, not at the press, so the choice is made from
        // the list as it stands 100 ms later.
        m_globalNodeTimer = m_clock.singleShot(100ms, [this] { selectGlobalNode(); });
    }
}

void HomePageState::updateNode() {
    const auto groups = m_scope.read(app::groupsProvider);
    auto next = homeNodeChoice(groups ? *groups : QList<core::Group>{},
                               m_scope.read(app::selectedMapProvider),
                               m_scope.read(app::patchTolvekConfigProvider).mode);
    if (next == m_node)
        return;
    // Worked out before m_node is overwritten. A switch needs a node shown earlier and a different
    // node name now: going from "HK 1" in "Auto" to "HK 1" in "Proxy" updates the display but
    // reports no switch. A node that returns after none was shown does count.
    const bool switched = m_nodeShown && next && (!m_node || m_node->node != next->node);
    m_node = std::move(next);
    m_nodeShown = m_nodeShown || m_node.has_value();
    // Runs before nodeChanged, so a slot that also reads the delay gets the new node's value.
    followNodeDelay();
    Q_EMIT nodeChanged();
    if (switched)
        call(m_actions.nodeSwitched);
}

void HomePageState::selectGlobalNode() {
    const auto groups = m_scope.read(app::groupsProvider);
    const auto choice = globalNodeChoice(groups ? *groups : QList<core::Group>{});
    if (!choice)
        return;
    // False means the node was already selected and the profile is untouched; true follows an
    // insert.
    app::updateCurrentProfile(m_scope, [&choice](core::Profile& profile) {
        if (const QString* chosen = profile.selectedMap.find(choice->first);
            chosen && *chosen == choice->second)
            return false;
        profile.selectedMap.insert(choice->first, choice->second);
        return true;
    });
}

// Turning off needs no confirmation and takes effect at once. Turning on may wait for the guide,
// so tunEnabled changes only when the config does.
void HomePageState::toggleTun(bool on) {
    if (!on) {
        setTunEnable(m_scope, false);
        return;
    }
    foundation::runDetached(enableTunAfterGuide(), QStringLiteral("toggleTun"));
}

QCoro::Task<> HomePageState::enableTunAfterGuide() {
    // The page may go while the mark is read or the guide is open.
    const std::shared_ptr<bool> alive = m_alive;
    bool shown = false;
    if (m_actions.tunGuideShown) {
        try {
            auto reading = m_actions.tunGuideShown();
            shown = co_await reading;
        } catch (...) {
            shown = false;
        }
    }
    if (!*alive)
        co_return;
    if (!shown) {
        // A guide is already open, so this request is dropped and the answer to the first one
        // decides.
        if (m_tunGuide)
            co_return;
        m_tunGuide.emplace();
        // The wait is set up before the signal opens the guide, so even an answer given inside a
        // slot has its completer in place.
        auto answer = m_tunGuide->wait();
        Q_EMIT tunGuideOpenChanged();
        const bool enable = co_await answer;
        if (!*alive)
            co_return;
        // Reset before the signal, because tunGuideOpen reads whether the completer exists.
        m_tunGuide.reset();
        Q_EMIT tunGuideOpenChanged();
        // Declining stores no mark, so the guide opens again at the next attempt.
        if (!enable)
            co_return;
        if (m_actions.markTunGuideShown) {
            auto marking = m_actions.markTunGuideShown();
            co_await marking;
        }
        // Storing the mark is another await, so the page is checked once more before m_scope is
        // used.
        if (!*alive)
            co_return;
    }
    setTunEnable(m_scope, true);
}

// Only hands over the answer; enableTunAfterGuide closes the guide and changes the config. Without
// an open guide the call does nothing.
void HomePageState::answerTunGuide(bool enable) {
    if (m_tunGuide)
        m_tunGuide->complete(enable);
}

} // namespace norvane::screens
