pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The proxy groups and their nodes in the tab or the list layout, with the search, the adjust
// button of the tab layout and the menu of view options, providers and icon configuration.
Item {
    id: page

    required property ProxiesPageState state
    // Pushed from the home node selector: the floating delay test of every node.
    property bool delayTestButton: false
    // Set by a route that pushed the page.
    property DialogRoute route: null

    objectName: "page:proxies"

    Binding {
        target: page.state
        property: "textScale"
        value: Theme.textScale
    }

    CommonPageFrame {
        id: frame
        anchors.fill: parent
        title: L10n.texts.proxies
        showBack: page.route !== null
        onBackRequested: if (page.route) page.route.dismiss()
        searchHandler: query => page.state.setQuery(query)
        floatingActionButton: page.delayTestButton ? testButton : null
        actions: [adjust, more]

        ProxiesTabView {
            id: tabView
            anchors.fill: parent
            visible: page.state !== null && page.state.isTabLayout
            state: page.state
        }
        ProxiesListView {
            anchors.fill: parent
            visible: page.state !== null && !page.state.isTabLayout
            state: page.state
        }
    }

    IconAction {
        id: adjust
        objectName: "adjustButton"
        visible: page.state !== null && page.state.isTabLayout
        glyph: "adjust"
        onClicked: tabView.locate()
    }

    AnchoredPopup {
        id: more
        objectName: "moreMenu"
        popup: PopupMenuList {
            entries: page.menuEntries()
        }
        IconAction {
            objectName: "moreButton"
            glyph: "more_vert"
            onClicked: more.open(Qt.point(0, 20))
        }
    }

    DelayTestButton {
        id: testButton
        visible: page.delayTestButton
        state: page.state
    }

    function menuEntries() {
        const texts = L10n.texts;
        const all = {
            settings: { label: texts.settings, icon: "tune",
                        onSelected: () => Dialogs.showAdaptiveSheet(Qt.createComponent("ProxiesStyleSheet.qml"),
                                                     { state: page.state }, { context: page }) },
            providers: { label: texts.providers, icon: "poll",
                         onSelected: () => Dialogs.showSheet(Qt.createComponent("ProvidersPage.qml"),
                                                      { state: ProxiesScreens.providers },
                                                      { context: page }) },
            // The settings screens' page, by name, over the state the root registered for
            // the tools page.
            iconConfiguration: { label: texts.iconConfiguration, icon: "style",
                                 onSelected: () => {
                                     const tools = PageRegistry.states.ToolsPage ?? null;
                                     const editor = PageRegistry.pages.IconConfigurationPage ?? null;
                                     if (tools && editor)
                                         Dialogs.openPage(editor, { state: tools.iconConfiguration },
                                                          { context: page });
                                 } }
        };
        return page.state.menuItems().map(name => all[name]);
    }
}
