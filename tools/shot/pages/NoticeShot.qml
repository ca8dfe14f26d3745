import QtQuick
import Norvane.Shell
import Norvane.Panel.Support

// The notice viewer over two preview notices, one with an HTML body and one in Markdown, open
// at `page`. The script, frame and event handler in the HTML body are cut by the sanitiser.
Rectangle {
    id: shot

    property int page

    color: Theme.surfaceContainer

    Component.onCompleted: {
        SupportScreens.preview([
            {
                title: "系统维护通知",
                createdAt: 1714552200,
                content: "<h2>维护时间</h2><p>我们将于 <strong>5 月 3 日 02:00</strong> 进行"
                    + "服务器维护，预计持续 <em>两小时</em>。</p>"
                    + "<script>alert('x')</script><iframe src=\"https://evil.example\"></iframe>"
                    + "<ul><li>日本节点</li><li onmouseover=\"alert(1)\">香港节点</li></ul>"
                    + "<blockquote>维护期间连接可能中断。</blockquote>"
                    + "<p>详情见 <a href=\"https://status.example.com\">状态页</a>，"
                    + "<a href=\"javascript:alert(1)\">不会打开的链接</a>。</p>"
                    + "<pre><code>ping status.example.com</code></pre>"
            },
            {
                title: "New plans for 2024",
                createdAt: 1714638600,
                content: "## What changes\n\nFrom June the **Pro** plan includes:\n\n"
                    + "- 300 GB a month\n- five devices\n- `IPv6` everywhere\n\n"
                    + "> Existing orders keep their price.\n\n"
                    + "| Plan | Price |\n|---|---|\n| Basic | ¥15 |\n| Pro | ¥30 |\n\n"
                    + "Questions? [Write to us](mailto:help@example.com) or "
                    + "[open the site](https://example.com)."
            }
        ])
        viewerComponent.createObject(shot, { viewer: SupportScreens.openViewer(shot.page) })
    }

    Component {
        id: viewerComponent
        NoticeViewer {}
    }
}
