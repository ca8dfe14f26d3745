pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// Shows the router's stack: the home shell for a shell route, the page of a top-level route
// above it, the invalid-route page for a missing or wrong value. Pushes and pops slide with the
// app's page transition; a replaced stack shows at once.
PageTransition {
    id: view

    required property AppRouter router
    // The page components by name; a missing one is a placeholder with the route's title.
    property var pages: ({})

    // The component of a stack entry and its properties; the stack view creates the page and
    // destroys it when it is popped.
    function pageOf(entry) {
        if (!entry.valid)
            return [invalidPage, { extra: entry.extra }];
        if (entry.place === "shell")
            return [homeShell, {
                path: entry.path, page: entry.page, titleKey: entry.titleKey, pages: view.pages
            }];
        return [view.pages[entry.page] ?? placeholder, { titleKey: entry.titleKey, extra: entry.extra }];
    }

    function pushEntry(index, operation) {
        const [component, properties] = pageOf(router.entryAt(index));
        view.push(component, properties, operation);
    }

    function rebuild() {
        view.clear(StackView.Immediate);
        if (!router)
            return;
        for (let i = 0; i < router.depth; ++i)
            pushEntry(i, StackView.Immediate);
    }

    Component.onCompleted: rebuild()
    onRouterChanged: rebuild()

    Connections {
        target: view.router
        function onReset() { view.rebuild() }
        function onPushed() { view.pushEntry(view.router.depth - 1, StackView.PushTransition) }
        function onPopped() { view.pop() }
    }

    Component { id: homeShell; HomeShell {} }
    Component { id: invalidPage; InvalidRoutePage {} }
    Component { id: placeholder; PlaceholderPage {} }
}
