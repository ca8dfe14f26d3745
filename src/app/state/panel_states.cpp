#include "app/state/panel_states.h"

namespace norvane::app {

// They live for the process, as the panel's own containers do.
const foundation::ValueProvider<PanelSignInState> xboardAuthStateProvider{
    QStringLiteral("xboardAuthStateProvider"),
    [](foundation::ContainerScope&) { return PanelSignInState{}; },
    {},
    true};
const foundation::ValueProvider<PanelPlanState> panelPlanProvider{
    QStringLiteral("panelPlanProvider"),
    [](foundation::ContainerScope&) { return PanelPlanState{}; },
    {},
    true};
const foundation::ValueProvider<SubscriptionImportState> subscriptionImportStateProvider{
    QStringLiteral("subscriptionImportStateProvider"),
    [](foundation::ContainerScope&) { return SubscriptionImportState{}; },
    {},
    true};
const foundation::ValueProvider<InitializationStatus> initializationStatusProvider{
    QStringLiteral("initializationStatusProvider"),
    [](foundation::ContainerScope&) { return InitializationStatus::idle; },
    {},
    true};
const foundation::ValueProvider<InitializationState> initializationProvider{
    QStringLiteral("initializationProvider"),
    [](foundation::ContainerScope&) { return InitializationState{}; },
    {},
    true};

} // namespace norvane::app
