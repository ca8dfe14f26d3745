import QtQuick

// ./dev shot tools/shot/pages/notice_viewer_html.qml OUT.png 720x680
// The notice viewer showing a notice with an HTML body.
NoticeShot {
    page: 0
}
