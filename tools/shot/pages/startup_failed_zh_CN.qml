import QtQuick
import Norvane.App
import Norvane.L10n

// ./dev shot tools/shot/pages/startup_failed_zh_CN.qml OUT.png 850x600
// The failed start-up screen with its retry action, in one language.
StartupScreen {
    phase: "failed"
    stage: "globalState"
    errorCode: "BOOTSTRAP_WINDOW_UNAVAILABLE"
    Component.onCompleted: L10n.setLocale("zh_CN")
}
