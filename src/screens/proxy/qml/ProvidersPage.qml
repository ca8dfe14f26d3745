pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The core's proxy and rule providers, each a card, with the refresh of all in the title bar.
SheetPage {
    id: page

    required property ProvidersPageState state
    property string sheetType: "page"

    objectName: "page:providers"
    type: sheetType
    title: L10n.texts.providers
    actions: [
        IconAction {
            objectName: "updateAllButton"
            glyph: "sync"
            enabled: !page.state.updatingAll
            onClicked: page.state.updateAll()
        }
    ]

    ListView {
        objectName: "providersList"
        anchors.fill: parent
        bottomMargin: 16
        clip: true
        model: page.state.providers
        section.property: "section"
        section.delegate: ListSectionTitle {
            required property string section
            width: ListView.view.width
            title: section === "proxy" ? L10n.texts.proxyProviders : L10n.texts.ruleProviders
        }
        delegate: ProviderCard {
            width: ListView.view.width
            state: page.state
        }
    }
}
