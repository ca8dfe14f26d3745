import QtQuick

// ./dev shot tools/shot/pages/notice_viewer_markdown.qml OUT.png 720x680
// The notice viewer showing a notice with a Markdown body.
NoticeShot {
    page: 1
}
