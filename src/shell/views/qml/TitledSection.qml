pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// A section header and its content side by side when they fit, else the content 16 below.
Item {
    id: section

    property string label
    property string icon
    property list<Item> actions
    default property alias content: holder.data
    readonly property bool sideBySide: header.implicitWidth + holder.implicitWidth <= width

    objectName: "titledSection"
    implicitWidth: header.implicitWidth + holder.implicitWidth
    implicitHeight: sideBySide ? Math.max(header.implicitHeight, holder.implicitHeight)
                               : header.implicitHeight + 16 + holder.implicitHeight

    SectionHeader {
        id: header
        width: section.sideBySide ? implicitWidth : section.width
        label: section.label
        icon: section.icon
        actions: section.actions // qmllint disable type
    }
    Item {
        id: holder
        x: section.sideBySide ? header.width : 0
        y: section.sideBySide ? 0 : header.height + 16
        width: section.sideBySide ? section.width - header.width : section.width
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
}
