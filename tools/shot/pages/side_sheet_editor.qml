import QtQuick
import Norvane.Shell

// QT_QUICK_BACKEND= NORVANE_SHOT_MS=4000 ./dev shot tools/shot/pages/side_sheet_editor.qml OUT.png 1200x800
// A side sheet over the blurred home shell, holding a map editor with five entries.
RootApp {
    id: app
    locale: "en"
    Component.onCompleted: {
        AppShell.initializationStatus = "readyAuthenticated";
        AppShell.authState = "authenticated";
        AppShell.bootstrapPhase = "ready";
    }
    Component {
        id: policy
        SheetPage {
            property string sheetType
            type: sheetType
            title: "Nameserver policy"
            MapEditor {
                anchors.fill: parent
                title: "Nameserver policy"
                entries: [
                    { key: "+.lan", value: "10.0.0.1" },
                    { key: "geosite:cn", value: "223.5.5.5, 119.29.29.29" },
                    { key: "+.example.org", value: "https://dns.example.org/dns-query" },
                    { key: "localhost", value: "127.0.0.1" },
                    { key: "+.corp.internal", value: "192.168.10.53" }
                ]
            }
        }
    }
    Timer {
        interval: 100
        running: true
        onTriggered: Dialogs.showSheet(policy)
    }
}
