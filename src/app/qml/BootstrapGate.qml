import QtQuick
import Norvane.App

// Shows the start-up screen until every bootstrap stage has succeeded, then the app's root view
// for good. The bootstrap starts once the gate's first build has been handed to the window (the
// window is still hidden then, so no frame is drawn before the window stage shows it).
Item {
    id: gate

    // The app's root view, built only once the bootstrap is ready.
    property Component rootApp

    // Goes with the gate: an unmounted gate starts nothing.
    Timer {
        interval: 0
        running: true
        onTriggered: Bootstrap.firstFrame()
    }

    Loader {
        anchors.fill: parent
        sourceComponent: Bootstrap.ready ? gate.rootApp : startup
    }

    Component {
        id: startup
        StartupScreen {
            phase: Bootstrap.phase
            stage: Bootstrap.stage
            errorCode: Bootstrap.errorCode
            errorDetail: Bootstrap.errorDetail
            onRetryRequested: Bootstrap.retry()
        }
    }
}
