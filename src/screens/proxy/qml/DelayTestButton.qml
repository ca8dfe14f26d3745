pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell
import Norvane.Screens.Proxy

// The floating button that tests every node of the current groups; it stays away until the
// test has ended, and a press meanwhile does nothing.
BusyActionButton {
    id: button

    property ProxiesPageState state: null
    property var finish: null

    objectName: "delayTestButton"
    icon: "network_ping"
    action: function() {
        return new Promise(resolve => {
            button.finish = resolve;
            button.state.testAllDelays();
            if (!button.state.testingAll)
                button.settle();
        });
    }

    function settle() {
        if (button.finish) {
            const done = button.finish;
            button.finish = null;
            done();
        }
    }

    Connections {
        target: button.state
        function onTestingAllChanged() { if (!button.state.testingAll) button.settle() }
    }
}
