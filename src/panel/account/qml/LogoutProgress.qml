import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The spinner while signing out, on a clear background; the sign-out closes it.
CommonDialog {
    objectName: "logoutProgress"
    contentWidth: 48
    background: Item {}

    BusyIndicator {
        width: 48
        height: 48
        running: true
    }
}
