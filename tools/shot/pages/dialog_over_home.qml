import QtQuick
import Norvane.Shell

// QT_QUICK_BACKEND= NORVANE_SHOT_MS=4000 ./dev shot tools/shot/pages/dialog_over_home.qml OUT.png 1200x800
// The tip dialog over the signed-in home shell, its backdrop blurred.
RootApp {
    locale: "en"
    Component.onCompleted: {
        AppShell.initializationStatus = "readyAuthenticated";
        AppShell.authState = "authenticated";
        AppShell.bootstrapPhase = "ready";
    }
    Timer {
        interval: 100
        running: true
        onTriggered: Dialogs.showTipDialog(
            "Do you want to pass <font color='#6750a4'><u>https://example.org/sub</u></font> create Profile?",
            { title: "Add Profile" })
    }
}
