pragma ComponentBehavior: Bound
import QtQuick

// A page bound to one state container: the label follows the container's value.
Item {
    id: page
    required property QtObject loading
    width: 240
    height: 80

    Text {
        objectName: "label"
        text: page.loading.value ? "Loading" : "Idle"
    }
}
