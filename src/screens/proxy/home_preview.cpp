/*
 * Builds a home page state on sample data, with no running proxy behind it. The private parts set
 * up the global state, fill a scope with one profile and its two groups, and only then create the
 * page state over that scope. Connecting or disconnecting rewrites two providers in the same
 * scope, so the page state stays one object for the preview's whole life.
 */
#include "screens/proxy/home_preview.h"

#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/state_operations.h"
#include "core/profile_providers.h"
#include "shell/dialogs/dialogs.h"

namespace norvane::screens {

namespace {
core::Group sampleGroup(const QString& name, const QStringList& members) {
    core::Group group;
    group.name = name;
    for (const QString& member : members)
        group.all << core::Proxy{.name = member, .type = QStringLiteral("Shadowsocks")};
    return group;
}
} // namespace

struct HomePreview::Parts {
    // Declared first because members initialise in order: the global config and app state exist
    // before the scope and the page state are made. Values already present are left alone, so a
    // second preview does not replace them.
    bool configured = [] {
        if (!app::globalState().hasConfig())
            app::globalState().setConfig(core::Config{});
        if (!app::globalState().hasAppState())
            app::globalState().initState(14, app::Brightness::light);
        return true;
    }();
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    foundation::Debouncer debouncer;
    // The last member, so it is destroyed first, while the scope, guard and debouncer handed to it
    // still exist.
    std::unique_ptr<HomePageState> state;

    Parts() {
        scope.set(app::initProvider, true);
        core::Profile profile;
        profile.id = QStringLiteral("preview");
        // Key and value must match a group name and one of that group's members in the sample
        // below.
        profile.selectedMap.insert(QStringLiteral("Proxy"), QStringLiteral("Tokyo 01"));
        scope.set(core::profilesProvider, core::makeProfileList({profile}));
        scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
        scope.set(app::groupsProvider,
                  app::SharedList<core::Group>(std::make_shared<QList<core::Group>>(
                      QList{sampleGroup(QStringLiteral("Proxy"), {QStringLiteral("Hong Kong 01"),
                                                                  QStringLiteral("Tokyo 01")}),
                            sampleGroup(QStringLiteral("GLOBAL"),
                                        {QStringLiteral("DIRECT"), QStringLiteral("Proxy")})})));
        state = std::make_unique<HomePageState>(scope, guard, HomePageState::Actions{}, debouncer,
                                                foundation::Clock::current());
    }
};

HomePreview::HomePreview(QObject* parent) : QObject(parent), m(std::make_unique<Parts>()) {}

HomePreview::~HomePreview() = default;

HomePageState* HomePreview::state() {
    return m->state.get();
}

void HomePreview::setConnected(bool connected) {
    if (connected == m_connected)
        return;
    m_connected = connected;
    // 3,723,000 ms is 3,600,000 + 120,000 + 3,000, hence 01:02:03; the empty optional stands for a
    // stopped proxy.
    m->scope.set(app::runTimeProvider,
                 connected ? std::optional<qint64>(3'723'000) : std::optional<qint64>());
    m->scope.set(
        app::networkDetectionProvider,
        connected ? app::NetworkDetectionState{false, system::IpInfo{QStringLiteral("203.0.113.7"),
                                                                     QStringLiteral("DE")}}
                  : app::NetworkDetectionState{});
    // Emitted last, so a handler finds both providers already switched.
    Q_EMIT connectedChanged();
}

} // namespace norvane::screens
