// A look at a few texts in every language: ./dev shot src/l10n/preview/TextsPreview.qml out.png
import QtQuick
import QtQuick.Layouts
import Norvane.L10n

Rectangle {
    id: root
    color: "white"

    ListModel { id: rows }

    Component.onCompleted: {
        for (const name of ["en", "zh_CN", "ja", "ru"]) {
            L10n.setLocale(name)
            const t = L10n.texts
            rows.append({
                language: t.localeLabel(name),
                lines: [t.bootstrapLoading, t.bootstrapStagePreferences, t.confirm + " / " + t.cancel,
                        t.pageNumber(3), t.subscriptionValidDetail(12),
                        t.xboardConnectedTimeIp("00:12:34", "203.0.113.7"),
                        t.portTip(t.port), t.lookup("action_tun"), t.schemeVariantLabel("tonalSpot")]
                        .join("\n")
            })
        }
        L10n.setLocale("en")
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 4
        columnSpacing: 16
        Repeater {
            model: rows
            delegate: ColumnLayout {
                required property string language
                required property string lines
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 1
                Text { text: language; font.bold: true; font.pixelSize: 18 }
                Text {
                    text: lines
                    font.pixelSize: 14
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }
}
