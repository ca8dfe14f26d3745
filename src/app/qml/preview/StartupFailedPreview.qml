// The start-up screen after a directory took the lock file's place, as the app shows it before
// the stored locale is loaded: ./dev shot src/app/qml/preview/StartupFailedPreview.qml out.png
import QtQuick
import Norvane.App
import Norvane.L10n

StartupScreen {
    phase: "failed"
    stage: "globalState"
    errorCode: "BOOTSTRAP_WINDOW_UNAVAILABLE"
    Component.onCompleted: L10n.setLocale("zh_CN")
}
