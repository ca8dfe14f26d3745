pragma ComponentBehavior: Bound
import QtQuick

// Marks a nested navigator: container routes opened inside it stay inside it. Without one,
// the window is the navigator.
Item {
    readonly property bool navigator: true
    objectName: "navigator"
}
