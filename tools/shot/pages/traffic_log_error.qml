import QtQuick
import Norvane.L10n
import Norvane.Panel.Subscription

// ./dev shot tools/shot/pages/traffic_log_error.qml OUT.png 480x800
// The traffic page after a failed first load.
TrafficLogPage {
    state: TrafficLogScreens.preview("", "BackendFailure(BE_NETWORK)")
    Component.onCompleted: L10n.setLocale("en")
}
