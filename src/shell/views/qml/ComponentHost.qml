import QtQuick

// Builds a component its owner gives, in the owner's context (so that components of files
// with bound component behaviour can be built here too, which a Loader refuses). With `fill`
// the built item takes the host's size; otherwise the host takes the item's.
Item {
    id: host

    property Component sourceComponent
    property bool active: true
    property bool fill: false
    property Item item: null

    implicitWidth: !item ? 0 : fill ? item.implicitWidth : item.width
    implicitHeight: !item ? 0 : fill ? item.implicitHeight : item.height

    function rebuild() {
        if (host.item)
            host.item.destroy()
        host.item = null
        if (!host.active || !host.sourceComponent)
            return
        const sized = host.fill ? { width: Qt.binding(() => host.width),
                                    height: Qt.binding(() => host.height) } : {}
        host.item = host.sourceComponent.createObject(host, sized)
    }
    onSourceComponentChanged: if (complete) rebuild()
    onActiveChanged: if (complete) rebuild()
    property bool complete: false
    Component.onCompleted: {
        host.complete = true
        host.rebuild()
    }
}
