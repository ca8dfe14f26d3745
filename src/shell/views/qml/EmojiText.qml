pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// A text whose emoji are drawn in the emoji font while the rest keeps `font`. `overflow` is
// "clip" (the default) or "ellipsis"; `maxLines` 0 means no limit.
Item {
    id: view

    property string text
    property font font: Theme.bodyMedium
    property color color: Theme.onSurface
    property int maxLines: 0
    property string overflow: "clip"
    property int horizontalAlignment: Text.AlignLeft
    readonly property bool hasEmoji: EmojiRuns.hasEmoji(text)
    readonly property string richText: hasEmoji ? EmojiRuns.richText(text) : ""
    readonly property bool singleLine: maxLines === 1
    readonly property bool cut: overflow === "ellipsis" && singleLine && width < measure.implicitWidth

    objectName: "emojiText"
    implicitWidth: measure.implicitWidth
    implicitHeight: shown.implicitHeight
    clip: overflow === "clip"

    // The whole text, unbounded: what the view needs to show it uncut.
    Text {
        id: measure
        visible: false
        text: view.hasEmoji ? view.richText : view.text
        textFormat: view.hasEmoji ? Text.RichText : Text.PlainText
        font: view.font
    }
    Text {
        id: shown
        objectName: "emojiTextShown"
        width: view.width
        text: !view.hasEmoji ? view.text
            : view.cut ? EmojiRuns.elidedRichText(view.text, view.font, view.width)
            : view.richText
        textFormat: view.hasEmoji ? Text.RichText : Text.PlainText
        font: view.font
        color: view.color
        horizontalAlignment: view.horizontalAlignment
        wrapMode: view.singleLine ? Text.NoWrap : Text.Wrap
        maximumLineCount: view.maxLines > 0 ? view.maxLines : 2147483647
        elide: view.overflow === "ellipsis" && !view.hasEmoji ? Text.ElideRight : Text.ElideNone
    }
}
