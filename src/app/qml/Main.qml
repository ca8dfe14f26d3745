import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: root
    title: "ORVIX"
    width: 850
    height: 800
    minimumWidth: 320
    minimumHeight: 240
    visible: true
}
