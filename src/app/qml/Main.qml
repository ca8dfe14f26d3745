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

    // The standard controls a page leaves unstyled take the app's scheme, in either theme.
    palette.window: Theme.surface
    palette.windowText: Theme.onSurface
    palette.base: Theme.surfaceContainerHighest
    palette.alternateBase: Theme.surfaceContainer
    palette.text: Theme.onSurface
    palette.placeholderText: Theme.onSurfaceVariant
    palette.button: Theme.secondaryContainer
    palette.buttonText: Theme.onSurface
    palette.brightText: Theme.onPrimary
    palette.highlight: Theme.primary
    palette.highlightedText: Theme.onPrimary
    palette.light: Theme.surfaceContainerLowest
    palette.midlight: Theme.surfaceContainerHigh
    palette.mid: Theme.outline
    palette.dark: Theme.primary
    palette.shadow: Theme.shadow
    palette.link: Theme.primary
    palette.toolTipBase: Theme.inverseSurface
    palette.toolTipText: Theme.inverseOnSurface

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
