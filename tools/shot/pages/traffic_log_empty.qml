import QtQuick
import Norvane.L10n
import Norvane.Panel.Subscription

// ./dev shot tools/shot/pages/traffic_log_empty.qml OUT.png 480x800
// The traffic page when the panel keeps no records.
TrafficLogPage {
    state: TrafficLogScreens.preview('{"data":[]}', "")
    Component.onCompleted: L10n.setLocale("en")
}
