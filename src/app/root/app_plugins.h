#pragma once

#include "app/controllers/startup_seams.h"
#include "app/managers/global_listener.h"
#include "foundation/state/container_scope.h"
#include "shell/router/page_registry.h"
#include "system/system_network.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

namespace norvane::panel {
class ServiceRegistry;
class UserAuthController;
} // namespace norvane::panel

namespace norvane::app {

// What the libraries above the app (the screens and the panel) hand the root. Each entry left
// empty takes its least form; `standard()` holds what the linked libraries bring today.
struct AppPlugins {
    // The panel steps of the start-up work; left empty: the panel module's initialisation run.
    std::function<std::shared_ptr<PanelStartup>(foundation::ContainerScope&)> panelStartup;
    // The update check; left empty: the update service at the panel configuration's address.
    std::function<std::shared_ptr<UpdateChecker>(foundation::ContainerScope&)> updateChecker;
    // The start-up work's dialogs; least form: those of the shell's dialog layer.
    std::function<std::shared_ptr<StartupDialogs>()> startupDialogs;
    // The panel and delay-test operations of the panel-side listener; least form: none but the
    // relogin dialog, which the root brings when the calls leave it empty.
    std::function<GlobalListenerCalls(foundation::ContainerScope&)> listenerCalls;
    // Closes the panel's HTTP clients at shutdown, after the IP lookup's pair, which the root
    // closes either way; left empty: the panel module's clients.
    std::function<void()> closeHttpClients;
    // Ends the panel sign-in after Clear Data; left empty: the sign-in state is set signed out
    // (the token went with the cleared store).
    std::function<QCoro::Task<>()> signOut;
    // The screen modules' pages by route-table page name; a name without one is a placeholder.
    QList<shell::PageEntry> pages;
    // Whether a navigation value is a plan record of the purchase page; least form: none is.
    std::function<bool(const QVariant&)> planRecordCheck;
    // The system proxy and DNS services over the data directory; left empty: the platform's.
    std::function<system::SystemNetwork(const QString& dataDir)> systemNetwork;
    // Handed the panel's parts once the ready app has built them (the registry of its services
    // and the account), for a driver that stands in for pages still to come; left empty: none.
    std::function<void(foundation::ContainerScope&, std::shared_ptr<panel::ServiceRegistry>,
                       std::shared_ptr<panel::UserAuthController>)>
        panelBuilt;

    [[nodiscard]] static AppPlugins standard();
};

} // namespace norvane::app
