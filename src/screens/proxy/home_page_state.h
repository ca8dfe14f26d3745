#pragma once

#include "app/controllers/ip_detection.h"
#include "core/payload/proxy_records.h"
#include "foundation/async/completer.h"
#include "foundation/async/debouncer.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::screens {

// The running-time text of the connect button's status line: "HH:MM:SS", "00:00:00" while
// stopped, capped at "99:59:59".
[[nodiscard]] QString formatRunTime(std::optional<qint64> millis);

// The dashboard's spacing, chosen by the height left to its content.
struct DashboardSpacing {
    int gap = 8;
    int margin = 8;
    int inset = 12;
    // Spare height collects below the last section instead of between them.
    bool fillsSpare = false;

    bool operator==(const DashboardSpacing&) const = default;
};
[[nodiscard]] DashboardSpacing dashboardSpacing(double availableHeight);

// The node global mode selects: in the group named "GLOBAL" (else the first group), its first
// member that is neither DIRECT nor REJECT; as (group name, node name).
[[nodiscard]] std::optional<std::pair<QString, QString>>
globalNodeChoice(const QList<core::Group>& groups);

// The group and node the home node selector shows for the mode: none in direct mode, without
// groups, or when the chosen group has no members.
struct HomeNode {
    QString group;
    QString node;
    bool operator==(const HomeNode&) const = default;
};
[[nodiscard]] std::optional<HomeNode>
homeNodeChoice(const QList<core::Group>& groups,
               const foundation::OrderedMap<QString, QString>& selected, core::Mode mode);

// The home dashboard's state: whether the proxy runs, the core's outbound mode, the proxy
// groups for the node selector, the connect button and its status line, and the spacing tiers.
class HomePageState final : public norvane::shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(HomePageState)
    Q_PROPERTY(bool isStart READ isStart NOTIFY isStartChanged BINDABLE bindableIsStart)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged BINDABLE bindableMode)
    Q_PROPERTY(norvane::shell::RowListModel* groups READ groups CONSTANT)
    Q_PROPERTY(
        ButtonView buttonView READ buttonView NOTIFY buttonViewChanged BINDABLE bindableButtonView)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY retryEnabledChanged BINDABLE
                   bindableRetryEnabled)
    Q_PROPERTY(bool connectPending READ connectPending NOTIFY connectPendingChanged)
    Q_PROPERTY(bool startPending READ startPending NOTIFY connectPendingChanged)
    Q_PROPERTY(
        QString runTimeText READ runTimeText NOTIFY runTimeTextChanged BINDABLE bindableRunTimeText)
    Q_PROPERTY(QString ipText READ ipText NOTIFY ipTextChanged BINDABLE bindableIpText)
    Q_PROPERTY(bool ipKnown READ ipKnown NOTIFY ipTextChanged)
    Q_PROPERTY(bool ipHidden READ ipHidden NOTIFY ipHiddenChanged BINDABLE bindableIpHidden)
    Q_PROPERTY(bool tunEnabled READ tunEnabled NOTIFY tunEnabledChanged BINDABLE bindableTunEnabled)
    Q_PROPERTY(bool tunGuideOpen READ tunGuideOpen NOTIFY tunGuideOpenChanged)
    Q_PROPERTY(QString nodeName READ nodeName NOTIFY nodeChanged)
    Q_PROPERTY(QString nodeGroup READ nodeGroup NOTIFY nodeChanged)
    // undefined: not measured; 0: a test runs; negative: failed; positive: milliseconds.
    Q_PROPERTY(QVariant nodeDelay READ nodeDelay NOTIFY nodeDelayChanged)
    Q_PROPERTY(bool nodeBusy READ nodeBusy NOTIFY nodeBusyChanged)
    Q_PROPERTY(bool nodeLoading READ nodeLoading NOTIFY nodeBusyChanged)
    Q_PROPERTY(bool switcherOpen READ switcherOpen NOTIFY switcherOpenChanged)
    // The app can run the subscription import again.
    Q_PROPERTY(bool canRedownload READ canRedownload CONSTANT)
    Q_PROPERTY(
        double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY spacingChanged)
    Q_PROPERTY(int sectionGap READ sectionGap NOTIFY spacingChanged)
    Q_PROPERTY(int pageMargin READ pageMargin NOTIFY spacingChanged)
    Q_PROPERTY(int sideInset READ sideInset NOTIFY spacingChanged)
    Q_PROPERTY(bool fillsSpare READ fillsSpare NOTIFY spacingChanged)

public:
    enum class Mode { Rule, Global, Direct };
    Q_ENUM(Mode)
    // What stands in the connect button's place.
    enum class ButtonView { Nothing, Normal, Importing, Retry, NoPlan };
    Q_ENUM(ButtonView)

    // What the page asks of the app; the root fills it from the app controller.
    struct Actions {
        // Starts (true) or stops the proxy.
        std::function<QCoro::Task<>(bool)> updateStatus;
        // Runs the subscription import again, forced; true when it succeeded.
        std::function<QCoro::Task<bool>()> refreshSubscription;
        // The plans page, in place of the current location.
        std::function<void()> openPlans;
        // The floating snack bar for the given time; the app's message view when left empty.
        std::function<void(const QString&, foundation::Micros)> showSnackBar;
        // The stored mark that the TUN guide was confirmed once; a failed read counts as not.
        std::function<QCoro::Task<bool>()> tunGuideShown;
        std::function<QCoro::Task<>()> markTunGuideShown;
        // The automatic latency service's hooks for the node selector.
        std::function<void()> startLatency;
        std::function<void()> testCurrentProxy;
        std::function<void()> nodeSwitched;
        std::function<void(bool connected)> connectionChanged;
        std::function<void(const core::Proxy&)> testProxy;
        // The node switcher's one delay-test action, over the members of every group.
        std::function<void(QList<core::Proxy>)> testProxies;
    };

    HomePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                  foundation::Debouncer& debouncer, foundation::Clock& clock,
                  QObject* parent = nullptr);
    ~HomePageState() override;

    [[nodiscard]] bool isStart() const { return m_isStart.value(); }
    [[nodiscard]] QBindable<bool> bindableIsStart() { return &m_isStart; }
    [[nodiscard]] Mode mode() const { return m_mode.value(); }
    [[nodiscard]] QBindable<Mode> bindableMode() { return &m_mode; }
    [[nodiscard]] shell::RowListModel* groups() { return &m_groups; }
    [[nodiscard]] ButtonView buttonView() const { return m_buttonView.value(); }
    [[nodiscard]] QBindable<ButtonView> bindableButtonView() { return &m_buttonView; }
    [[nodiscard]] bool retryEnabled() const { return m_retryEnabled.value(); }
    [[nodiscard]] QBindable<bool> bindableRetryEnabled() { return &m_retryEnabled; }
    [[nodiscard]] bool connectPending() const { return m_busy; }
    [[nodiscard]] bool startPending() const { return m_busy && m_target; }
    [[nodiscard]] QString runTimeText() const { return m_runTimeText.value(); }
    [[nodiscard]] QBindable<QString> bindableRunTimeText() { return &m_runTimeText; }
    [[nodiscard]] QString ipText() const { return m_ipText.value(); }
    [[nodiscard]] QBindable<QString> bindableIpText() { return &m_ipText; }
    [[nodiscard]] bool ipKnown() const { return m_detection.value().ipInfo.has_value(); }
    [[nodiscard]] bool ipHidden() const { return m_ipHidden.value(); }
    [[nodiscard]] QBindable<bool> bindableIpHidden() { return &m_ipHidden; }
    [[nodiscard]] bool tunEnabled() const { return m_tunEnabled.value(); }
    [[nodiscard]] QBindable<bool> bindableTunEnabled() { return &m_tunEnabled; }
    [[nodiscard]] bool tunGuideOpen() const { return m_tunGuide.has_value(); }
    [[nodiscard]] QString nodeName() const { return m_node ? m_node->node : QString(); }
    [[nodiscard]] QString nodeGroup() const { return m_node ? m_node->group : QString(); }
    [[nodiscard]] QVariant nodeDelay() const;
    [[nodiscard]] bool nodeBusy() const;
    [[nodiscard]] bool nodeLoading() const { return m_initialLoad && nodeBusy(); }
    [[nodiscard]] bool switcherOpen() const { return m_switcherOpen; }
    [[nodiscard]] bool canRedownload() const { return bool(m_actions.refreshSubscription); }
    [[nodiscard]] double availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(double height);
    [[nodiscard]] int sectionGap() const { return m_spacing.gap; }
    [[nodiscard]] int pageMargin() const { return m_spacing.margin; }
    [[nodiscard]] int sideInset() const { return m_spacing.inset; }
    [[nodiscard]] bool fillsSpare() const { return m_spacing.fillsSpare; }

    // A completed press of the connect button: schedules a start or stop 300 ms later, cancels
    // a pending start, ignores a pending stop.
    Q_INVOKABLE void pressConnect();
    // The retry state's press.
    Q_INVOKABLE void retryImport();
    Q_INVOKABLE void toggleIpHidden();
    // The outbound mode segments: rule or global; global also selects its first real node.
    Q_INVOKABLE void selectMode(norvane::screens::HomePageState::Mode mode);
    // The TUN chip: off at once; on directly once the guide was confirmed, else after it.
    Q_INVOKABLE void toggleTun(bool on);
    // The guide's buttons: Enable TUN (true) or Later (false).
    Q_INVOKABLE void answerTunGuide(bool enable);
    // The node selector: a tap on the delay tests the shown node; the refresh button downloads
    // the subscription again; Switch (or Setup) opens the switcher over the groups.
    Q_INVOKABLE void testNode();
    Q_INVOKABLE void redownloadConfig();
    Q_INVOKABLE void openNodeSwitcher();
    Q_INVOKABLE void closeNodeSwitcher();
    // The switcher's delay test over every group's members.
    Q_INVOKABLE void testSwitcherNodes();
    // The no-plan state's press.
    Q_INVOKABLE void openPlans();

Q_SIGNALS:
    void isStartChanged();
    void modeChanged();
    void buttonViewChanged();
    void retryEnabledChanged();
    void connectPendingChanged();
    void runTimeTextChanged();
    void ipTextChanged();
    void ipHiddenChanged();
    void spacingChanged();
    void tunEnabledChanged();
    void tunGuideOpenChanged();
    void nodeChanged();
    void nodeDelayChanged();
    void nodeBusyChanged();
    void switcherOpenChanged();

private:
    void setPending(bool busy, bool target, bool started);
    void runStatusChange(bool target);
    void selectGlobalNode();
    void updateNode();
    void followNodeDelay();
    void setNodeBusy(bool busy, bool initialLoad);
    // Ends the busy state after the delay, when `still` holds then and the page exists.
    void endNodeBusyLater(std::chrono::milliseconds delay, std::function<bool()> still);
    QCoro::Task<> runRedownload();
    static void call(const std::function<void()>& hook) {
        if (hook)
            hook();
    }
    QCoro::Task<> enableTunAfterGuide();

    foundation::ContainerScope& m_scope;
    foundation::Debouncer& m_debouncer;
    foundation::Clock& m_clock;
    foundation::TimerHandle m_globalNodeTimer;
    foundation::TimerHandle m_switchTimer;
    foundation::TimerHandle m_firstTestTimer;
    std::optional<HomeNode> m_node;
    // The first shown node is no switch.
    bool m_nodeShown = false;
    // A download or import is under way; `m_initialLoad`: it is the subscription's first load.
    bool m_nodeBusy = false;
    bool m_initialLoad = false;
    foundation::TimerHandle m_busyEndTimer;
    std::optional<int> m_nodeDelay;
    foundation::Subscription m_delayListener;
    bool m_switcherOpen = false;
    // The open guide's answer.
    std::optional<foundation::Completer<bool>> m_tunGuide;
    Actions m_actions;
    shell::KeyedListModel<core::Group> m_groups;
    bool m_busy = false;
    bool m_target = false;
    bool m_started = false;
    double m_availableHeight = 0;
    DashboardSpacing m_spacing = dashboardSpacing(0);
    std::vector<foundation::Subscription> m_listeners;
    // Lets a status change that outlives the page leave it alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, bool, m_isStart, &HomePageState::isStartChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, Mode, m_mode, &HomePageState::modeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, ButtonView, m_buttonView,
                               &HomePageState::buttonViewChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, bool, m_retryEnabled,
                               &HomePageState::retryEnabledChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, QString, m_runTimeText,
                               &HomePageState::runTimeTextChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, QString, m_ipText, &HomePageState::ipTextChanged)
    QProperty<app::NetworkDetectionState> m_detection;
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, bool, m_ipHidden, &HomePageState::ipHiddenChanged)
    Q_OBJECT_BINDABLE_PROPERTY(HomePageState, bool, m_tunEnabled, &HomePageState::tunEnabledChanged)
};

} // namespace norvane::screens
