/*
 * Hands QML the states of the proxies and providers pages and pushes the proxies page as a dialog
 * route. Each lookup asks the page registry first and falls back to a Preview, built on first need
 * and then kept, whose two pages share one scope. loadPreview fills that scope with made-up
 * groups, delays, a profile and providers.
 */
#include "screens/proxy/proxies_screens.h"

#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "core/profile_providers.h"
#include "shell/dialogs/dialog_route.h"
#include "shell/dialogs/dialogs.h"

#include "shell/router/page_registry.h"
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace norvane::screens {

// Without the app: a scope and guard of their own over the default settings.
struct ProxiesScreens::Preview {
    // Members are built in this order and destroyed in reverse. The lambda runs first so that the
    // global config and app state exist before the scope and the pages; the pages come last
    // because they are given the scope and guard above. Global state that is already set is left
    // alone.
    bool configured = [] {
        if (!app::globalState().hasConfig())
            app::globalState().setConfig(core::Config{});
        if (!app::globalState().hasAppState())
            app::globalState().setAppState(app::AppState::initial(14, app::Brightness::light));
        return true;
    }();
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    ProxiesPageState proxies{scope, guard, {}};
    ProvidersPageState providers{scope, guard, {}};
};

ProxiesScreens::ProxiesScreens(QObject* parent) : QObject(parent) {}

// Defined here because unique_ptr needs the complete Preview to delete it, and the header only
// declares that type.
ProxiesScreens::~ProxiesScreens() = default;

ProxiesScreens* ProxiesScreens::create(QQmlEngine*, QJSEngine*) {
    // The engine owns it; the root's states stay the root's.
    return new ProxiesScreens(nullptr);
}

ProxiesScreens::Preview& ProxiesScreens::preview() {
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return *m_preview;
}

// The preview also serves when the registry holds no state under the page's name or one of another
// type, since qobject_cast then gives null. The property is CONSTANT, so the app's state has to be
// registered before QML first reads it.
ProxiesPageState* ProxiesScreens::proxies() {
    if (shell::PageRegistry* registry = shell::PageRegistry::appInstance())
        if (auto* state = qobject_cast<ProxiesPageState*>(registry->state(proxiesPage())))
            return state;
    return &preview().proxies;
}

ProvidersPageState* ProxiesScreens::providers() {
    if (shell::PageRegistry* registry = shell::PageRegistry::appInstance())
        if (auto* state = qobject_cast<ProvidersPageState*>(registry->state(providersPage())))
            return state;
    return &preview().providers;
}

void ProxiesScreens::open(QQuickItem* context, bool delayTestButton) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return;
    // The component has no parent until openPage returns; when no route comes back, the engine
    // becomes its owner.
    auto* page = new QQmlComponent(
        engine, QUrl(QStringLiteral("qrc:/Norvane/Screens/Proxy/qml/ProxiesPage.qml")));
    shell::DialogRoute* route = shell::Dialogs::instance().openPage(
        page,
        {{QStringLiteral("state"), QVariant::fromValue<QObject*>(proxies())},
         {QStringLiteral("delayTestButton"), delayTestButton}},
        {{QStringLiteral("context"), QVariant::fromValue<QObject*>(context)}});
    // The component lasts as long as the route that shows it.
    page->setParent(route ? static_cast<QObject*>(route) : engine);
}

void ProxiesScreens::loadPreview(int nodes, int groups, bool list) {
    foundation::ContainerScope& scope = preview().scope;
    // Raising groups to 1 first keeps the division below defined, and the minimum of one node per
    // group keeps the first() calls further down valid. The division drops the remainder: 10 nodes
    // over 3 groups make 9, while 2 nodes over 5 groups make 5.
    groups = std::max(groups, 1);
    const int perGroup = std::max(nodes / groups, 1);
    static const QStringList regions{QStringLiteral("HK"), QStringLiteral("JP"),
                                     QStringLiteral("SG"), QStringLiteral("US"),
                                     QStringLiteral("DE")};
    QList<core::Group> made;
    core::Profile profile;
    profile.id = QStringLiteral("preview");
    app::DelayMap delays;
    foundation::OrderedMap<QString, std::optional<int>> measured;
    for (int g = 0; g < groups; ++g) {
        core::Group group;
        group.name = g == 0 ? QStringLiteral("Proxy") : QStringLiteral("Group %1").arg(g);
        group.type = g % 3 == 1 ? core::GroupType::URLTest : core::GroupType::Selector;
        for (int n = 0; n < perGroup; ++n) {
            // The group number keeps names unique across groups, which matters because measured is
            // keyed by name alone. With g = 1 and n = 6 the name is "JP 02-07".
            const QString name = QStringLiteral("%1 %2-%3")
                                     .arg(regions[n % regions.size()])
                                     .arg(g + 1, 2, 10, QLatin1Char('0'))
                                     .arg(n + 1, 2, 10, QLatin1Char('0'));
            group.all << core::Proxy{
                name, n % 4 == 3 ? QStringLiteral("Trojan") : QStringLiteral("Shadowsocks"), {}};
            // A spread of results: fast, slow, failed, running and untested.
            const int kind = n % 6;
            // Every sixth node (n = 5, 11 and so on) gets no entry at all, which is not the same
            // as the entry of 0 that n = 4 gets.
            if (kind < 5)
                measured.insert(name, std::optional<int>(kind == 0   ? 86
                                                         : kind == 1 ? 240
                                                         : kind == 2 ? 720
                                                         : kind == 3 ? -1
                                                                     : 0));
        }
        group.now = group.all.first().name;
        profile.unfoldSet.insert(group.name);
        made << group;
    }
    profile.currentGroupName = made.first().name;
    // The groups made above set no test URL of their own, so the results go under the app's URL.
    delays.insert(scope.read(app::appSettingProvider).testUrl, measured);
    scope.set(app::groupsProvider,
              app::SharedList<core::Group>(std::make_shared<const QList<core::Group>>(made)));
    scope.set(app::delayDataSourceProvider,
              std::shared_ptr<const app::DelayMap>(std::make_shared<app::DelayMap>(delays)));
    // The current id must match a profile in the list, as the view state takes the unfolded groups
    // and the current group name from the current profile.
    scope.set(core::profilesProvider, core::makeProfileList({profile}));
    scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    foundation::ProxiesStyle style = scope.read(app::proxiesStyleSettingProvider);
    style.type = list ? foundation::ProxiesType::list : foundation::ProxiesType::tab;
    scope.set(app::proxiesStyleSettingProvider, style);
    QList<core::ExternalProvider> providers;
    // The long long literals are needed because 50 << 30 does not fit a 32-bit int. The update
    // times of both providers are relative to now, so their age is the same on each load.
    core::ExternalProvider remote{QStringLiteral("remote-nodes"),
                                  QStringLiteral("Proxy"),
                                  {},
                                  120,
                                  core::SubscriptionInfo{1LL << 30, 3LL << 30, 50LL << 30, 0},
                                  false,
                                  QStringLiteral("HTTP"),
                                  QDateTime::currentDateTime().addSecs(-300)};
    core::ExternalProvider rules{QStringLiteral("ad-rules"),
                                 QStringLiteral("Rule"),
                                 {},
                                 3400,
                                 {},
                                 false,
                                 QStringLiteral("File"),
                                 QDateTime::currentDateTime().addDays(-2)};
    providers << remote << rules;
    scope.set(app::providersProvider,
              app::SharedList<core::ExternalProvider>(
                  std::make_shared<const QList<core::ExternalProvider>>(providers)));
}

} // namespace norvane::screens
