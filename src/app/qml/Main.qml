import QtQuick
import QtQuick.Controls.Basic
import Norvane.App
import Norvane.Shell

ApplicationWindow {
    id: root
    title: "ORVIX"
    width: 850
    height: 800
    minimumWidth: 320
    minimumHeight: 240
    // Shown by the window stage (or kept hidden for a silent launch); a failed stage shows it.
    visible: false

    // The shell builds the ready app once it knows the bootstrap is through.
    Binding {
        target: AppShell
        property: "bootstrapPhase"
        value: Bootstrap.phase
    }

    BootstrapGate {
        anchors.fill: parent
        // The screen modules' pages by the route table's page names, and the states the root
        // built for them. The gate's Loader makes it, so this file's components stay unbound.
        rootApp: RootApp { pages: PageRegistry.pages; pageStates: PageRegistry.states }
    }
}
