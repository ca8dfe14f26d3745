pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The app proper: the router's pages inside the app-wide layers, the theme by its mode and
// the language by the stored choice (or the preferred locales when there is none). From the
// outside in: the toast host, the transient messages, the app frame, the managers (held by
// AppShell for as long as this view lives), the title strip, the router's page; over the
// pages the payment-waiting overlay when the commerce screens bring it.
Rectangle {
    id: app

    // The stored locale text ("zh_CN"), empty for the platform's preference.
    property string locale
    property var pages: ({})
    property var pageStates: ({})

    color: Theme.surface
    Behavior on color { ColorAnimation { duration: 200 } }

    onLocaleChanged: L10n.setLocale(app.locale)
    // The ready app is also the root navigator of every dialog, sheet and pushed page.
    Component.onCompleted: {
        L10n.setLocale(app.locale);
        AppShell.mountLayers();
        Dialogs.attach(app);
    }
    Component.onDestruction: {
        Dialogs.detach(app);
        AppShell.unmountLayers();
    }

    Binding { target: Theme; property: "systemDark"; value: RuntimeStatus.systemDark }

    ToastLayer {
        anchors.fill: parent
        z: 1

        MessageLayer {
            anchors.fill: parent

            AppFrame {
                anchors.fill: parent
                TitleBarFrame {
                    anchors.fill: parent
                    RouterView {
                        objectName: "routerView"
                        anchors.fill: parent
                        router: AppShell.router
                        pages: app.pages
                        pageStates: app.pageStates
                    }
                }
            }

            // The payment-waiting overlay of a purchase, over every page of the window.
            Loader {
                objectName: "paymentOverlayHost"
                anchors.fill: parent
                sourceComponent: app.pages.PaymentWaitingOverlay ?? null
            }
        }
    }
}
