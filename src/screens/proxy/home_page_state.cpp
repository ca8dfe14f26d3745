#include "screens/proxy/home_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"

namespace norvane::screens {

namespace {
HomePageState::Mode modeOf(const core::TolvekConfig& patch) {
    switch (patch.mode) {
    case core::Mode::rule:
        return HomePageState::Mode::Rule;
    case core::Mode::global:
        return HomePageState::Mode::Global;
    case core::Mode::direct:
        return HomePageState::Mode::Direct;
    }
    return HomePageState::Mode::Rule;
}
} // namespace

HomePageState::HomePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                             Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_actions(std::move(actions)),
      m_groups([](const core::Group& group) { return group.name; },
               {{"name", [](const core::Group& group) { return QVariant(group.name); }},
                {"now",
                 [](const core::Group& group) { return QVariant(group.now.value_or(QString())); }}},
               this) {
    bindTo(m_isStart, app::isStartProvider, [](bool started) { return started; });
    bindTo(m_mode, app::patchTolvekConfigProvider, modeOf);
    feed(m_groups, app::groupsProvider, [](const app::SharedList<core::Group>& groups) {
        return groups ? *groups : QList<core::Group>{};
    });
}

void HomePageState::toggleStart() {
    launch<void>(m_actions.toggleStart, {.title = QStringLiteral("toggleStart")});
}

} // namespace norvane::screens
