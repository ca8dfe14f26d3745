// The first-view benchmark's floor: a minimal Qt Quick window with a 1000-row list, linked
// against nothing but Qt, so it starts with the same Qt, platform plugin and renderer as the app.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 850; height: 800; visible: true
    ListView {
        anchors.fill: parent
        model: 1000
        delegate: Text { required property int index; text: "row " + index; height: 24 }
    }
})");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
