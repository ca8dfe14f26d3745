import QtQuick
import Norvane.L10n
import Norvane.Panel.Subscription

// ./dev shot tools/shot/pages/traffic_log_list.qml OUT.png 480x800
// The traffic page over five days of records, the last without a day or traffic.
TrafficLogPage {
    state: TrafficLogScreens.preview('{"data":[{"u":100663296,"d":1342177280,"record_at":1767139200,"server_rate":"1.5"},{"u":201326592,"d":2013265920,"record_at":1767052800,"server_rate":"1.00"},{"u":50331648,"d":671088640,"record_at":1766966400,"server_rate":"1.00"},{"u":314572800,"d":3221225472,"record_at":1766880000,"server_rate":"2"},{"u":0,"d":0}]}', "")
    Component.onCompleted: L10n.setLocale("en")
}
