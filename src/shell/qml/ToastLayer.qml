pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The root's toast host: the toast that GlobalToast shows, at the bottom of the window.
Item {
    id: layer

    Component.onCompleted: GlobalToast.attach(layer)
    Component.onDestruction: GlobalToast.detach(layer)

    Rectangle {
        id: toast
        objectName: "toast"
        visible: GlobalToast.showing
        z: 10000
        x: GlobalToast.marginLeft
        width: layer.width - GlobalToast.marginLeft - GlobalToast.marginRight
        height: row.implicitHeight + 28
        y: layer.height - GlobalToast.marginBottom - height
        radius: 4
        clip: true
        color: GlobalToast.kind === "success" ? GlobalToast.successColor : Theme.inverseSurface

        Row {
            id: row
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            spacing: 8
            Text {
                id: check
                visible: GlobalToast.kind === "success"
                text: "check_circle"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                color: "white"
            }
            Label {
                objectName: "toastText"
                width: row.width - (check.visible ? check.width + row.spacing : 0)
                text: GlobalToast.text
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: GlobalToast.kind === "success" ? "white" : Theme.inverseOnSurface
            }
        }
    }
}
