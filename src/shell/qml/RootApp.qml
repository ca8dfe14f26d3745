import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The root view: until the bootstrap is ready, a minimal app around the start-up screen with
// its texts in Simplified Chinese; from then on the ready app. Command+W closes the window the
// app's way; the back key goes one page back or leaves the app.
Item {
    id: root

    // The start-up screen for the bootstrap state; without one a line of loading text.
    property Component startupScreen
    property string locale: AppShell.locale
    property var pages: ({})

    Shortcut {
        sequences: [StandardKey.Close] // qmllint disable unqualified
        context: Qt.ApplicationShortcut
        onActivated: AppShell.handleWindowClose()
    }
    Shortcut {
        sequences: [StandardKey.Back] // qmllint disable unqualified
        context: Qt.ApplicationShortcut
        enabled: AppShell.ready
        onActivated: AppShell.back()
    }

    Loader {
        id: stage
        objectName: "rootStage"
        anchors.fill: parent
        sourceComponent: AppShell.ready ? readyApp : startupApp
    }

    // Not bound: Qt 6.4's Loader cannot create bound components, so qmllint cannot check the
    // ids of this file that the Components below reach.
    // qmllint disable unqualified
    Component {
        id: startupApp
        Rectangle {
            objectName: "startupApp"
            color: "white"
            Component.onCompleted: L10n.setLocale("zh_CN")
            Loader {
                anchors.fill: parent
                sourceComponent: root.startupScreen ?? loadingLine
            }
            Component {
                id: loadingLine
                Item {
                    Label {
                        anchors.centerIn: parent
                        text: L10n.texts.bootstrapLoading
                        color: "black"
                    }
                }
            }
        }
    }

    Component {
        id: readyApp
        ReadyApp {
            locale: root.locale
            pages: root.pages
        }
    }
}
