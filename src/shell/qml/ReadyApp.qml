import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The app proper: the router's pages inside the app-wide layers, the theme by its mode and
// the language by the stored choice (or the preferred locales when there is none).
Rectangle {
    id: app

    // The stored locale text ("zh_CN"), empty for the platform's preference.
    property string locale
    property var pages: ({})

    color: Theme.surface
    Behavior on color { ColorAnimation { duration: 200 } }

    onLocaleChanged: L10n.setLocale(app.locale)
    Component.onCompleted: L10n.setLocale(app.locale)

    Binding { target: Theme; property: "systemDark"; value: RuntimeStatus.systemDark }

    ToastLayer {
        anchors.fill: parent
        z: 1

        AppFrame {
            anchors.fill: parent
            TitleBarFrame {
                anchors.fill: parent
                RouterView {
                    objectName: "routerView"
                    anchors.fill: parent
                    router: AppShell.router
                    pages: app.pages
                }
            }
        }
    }
}
