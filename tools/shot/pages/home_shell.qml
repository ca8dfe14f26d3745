import QtQuick
import Norvane.Shell

// ./dev shot tools/shot/pages/home_shell.qml OUT.png 1200x800 (or 800x800)
// The ready app signed in at home, with the rail.
RootApp {
    locale: "en"
    Component.onCompleted: {
        AppShell.initializationStatus = "readyAuthenticated";
        AppShell.authState = "authenticated";
        AppShell.bootstrapPhase = "ready";
    }
}
