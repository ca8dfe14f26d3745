import QtQuick
import Norvane.Shell

// ./dev shot tools/shot/pages/startup_zh.qml OUT.png 850x600
// The root before the bootstrap is ready: the start-up app in Simplified Chinese.
RootApp {
    Component.onCompleted: AppShell.bootstrapPhase = "initializing"
}
