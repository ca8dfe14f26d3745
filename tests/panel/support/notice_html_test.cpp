/*
 * Tests how a notice body becomes HTML fit for display. Detection chooses between HTML and
 * Markdown, Markdown is converted first, and both end in the same sanitiser, which filters tags
 * and addresses and writes the theme's inline styles. Image addresses go through a lookup supplied
 * by the caller: a local file is shown, and an HTTPS image without one is left out and reported so
 * that it can be fetched. Several checks compare exact strings, so the order of attributes and
 * style properties matters.
 */
#include "panel/support/notice_html.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace Qt::StringLiterals;

namespace {

// The values differ from one another, so a field used in the wrong place changes the expected
// text. c1 has an alpha of 0x80, yet the styles write it as #112233: the alpha is dropped.
NoticeTheme theme() {
    NoticeTheme t;
    t.s1 = 22.5;
    t.s2 = 18;
    t.c1 = QColor(0x11, 0x22, 0x33, 0x80);
    t.c2 = QColor(0xAB, 0xCD, 0xEF);
    t.c3 = QColor(0x01, 0x02, 0x03);
    t.c4 = QColor(0x04, 0x05, 0x06);
    t.c5 = QColor(0x07, 0x08, 0x09);
    return t;
}

// Joins the properties in the order given. A tag without a style prints as none, which keeps it
// apart from a style that is present but empty.
QString css(const std::optional<CssProperties>& style) {
    if (!style)
        return QStringLiteral("none");
    QString out;
    for (const auto& [property, value] : *style)
        out += property + QStringLiteral(": ") + value + u';';
    return out;
}

// Without a lookup function no image has a local copy, so the tests that use the default end up
// with no images in their output.
SanitizedHtml clean(const QString& html,
                    std::function<std::optional<QUrl>(const QUrl&)> local = {}) {
    return sanitizeNoticeHtml(html, {theme(), std::move(local)});
}

} // namespace

TEST(NoticeHtmlTest, DetectionDecidesHtmlByTheListedOpeningTags) {
    // The tag name must match whole, whatever its case, and be followed by its end or by
    // attributes: preview does not count as pre, and a self-closed br does not count as br. Tags
    // off the list, such as b and section, leave the body as Markdown, where inline HTML can still
    // occur.
    const std::pair<const char*, NoticeRenderType> cases[] = {
        {"<p>hello</p>", NoticeRenderType::html},
        {"<P>capitals</P>", NoticeRenderType::html},
        {"<DIV class=\"x\">attributes</DIV>", NoticeRenderType::html},
        {"a<br>b", NoticeRenderType::html},
        {"  \n<h3>trimmed</h3>", NoticeRenderType::html},
        {"a<br/>b", NoticeRenderType::markdown},
        {"**bold** and <b>bold</b>", NoticeRenderType::markdown},
        {"<preview>", NoticeRenderType::markdown},
        {"<pre>", NoticeRenderType::html},
        {"<section>x</section>", NoticeRenderType::markdown},
        {"# heading", NoticeRenderType::markdown},
        {"   ", NoticeRenderType::markdown},
        {"", NoticeRenderType::markdown},
    };
    for (const auto& [body, type] : cases)
        EXPECT_EQ(detectNoticeRenderType(QString::fromUtf8(body)), type) << body;
}

TEST(NoticeHtmlTest, TheStylerGivesEachTagItsProperties) {
    const NoticeTheme t = theme();
    // Headings differ in size, weight and margin. Sizes keep one decimal, so 14 is written as
    // 14.0px. Tags without a style of their own, such as span and table, return no value.
    const std::pair<const char*, const char*> cases[] = {
        {"h1", "font-size: 22.5px;font-weight: bold;color: #112233;line-height: 1.3;"
               "margin: 16px 0 12px 0;"},
        {"h3", "font-size: 16.0px;font-weight: bold;color: #112233;line-height: 1.3;"
               "margin: 12px 0 8px 0;"},
        {"h5", "font-size: 14.0px;font-weight: 600;color: #112233;line-height: 1.3;"
               "margin: 10px 0 8px 0;"},
        {"a", "color: #abcdef;text-decoration: underline;"},
        {"code", "font-family: monospace;font-size: 12.0px;background-color: #010203;"
                 "color: #040506;padding: 2px 4px;border-radius: 4px;"},
        {"pre", "font-family: monospace;font-size: 12.0px;background-color: #010203;"
                "padding: 12px;margin: 8px 0;border: 1px solid #070809;border-radius: 8px;"
                "overflow: auto;"},
        {"blockquote", "color: #112233;font-style: italic;border-left: 4px solid #abcdef;"
                       "padding-left: 12px;margin: 8px 0;"},
        {"hr", "border: none;border-top: 1px solid #070809;margin: 16px 0;"},
        {"b", "font-weight: bold;"},
        {"i", "font-style: italic;"},
        {"span", "none"},
        {"table", "none"},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(css(noticeHtmlStyle(QLatin1String(tag), t)), QLatin1String(expected)) << tag;
}

TEST(NoticeHtmlTest, ScriptInjectionIsNeutralised) {
    // Besides plain tags and handlers, the list covers addresses disguised by mixed case, a
    // leading blank or an encoded tab, and markup that would form a new tag if a filter only cut
    // out the inner one.
    const char* payloads[] = {
        "<script>alert(1)</script>",
        "<SCRIPT SRC=//evil.example/x.js></SCRIPT>",
        "<img src=x onerror=alert(1)>",
        "<img src=\"https://img.example/a.png\" onload=\"alert(1)\">",
        "<p onclick=\"alert(1)\" onmouseover=alert(2)>text</p>",
        "<a href=\"javascript:alert(1)\">x</a>",
        "<a href=\"JaVaScRiPt:alert(1)\">x</a>",
        "<a href=\"java&#x09;script:alert(1)\">x</a>",
        "<a href=\" javascript:alert(1)\">x</a>",
        "<a href=\"data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==\">x</a>",
        "<a href=\"vbscript:msgbox(1)\">x</a>",
        "<iframe src=\"https://evil.example\"></iframe>",
        "<object data=\"x.swf\"></object><embed src=\"x.swf\">",
        "<form action=\"https://evil.example\"><input name=a><button>go</button></form>",
        "<style>body{background:url(javascript:alert(1))}</style>",
        "<div style=\"background-image:url(javascript:alert(1))\">x</div>",
        "<svg onload=alert(1)><script>alert(2)</script></svg>",
        "<math><mtext><script>alert(1)</script></mtext></math>",
        "<body onload=alert(1)>",
        "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\">",
        "<base href=\"javascript:alert(1)//\">",
        "<link rel=stylesheet href=\"https://evil.example/x.css\">",
        "<<script>script>alert(1)<</script>/script>",
        "<scr<script>ipt>alert(1)</script>",
        "<!--<script>alert(1)</script>-->",
        "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
        "<template><script>alert(1)</script></template>",
        "<details open ontoggle=alert(1)>",
        "<video><source onerror=\"alert(1)\"></video>",
        "<table background=\"javascript:alert(1)\"><tr><td>x</td></tr></table>",
    };
    for (const char* payload : payloads) {
        const QString out = clean(QString::fromUtf8(payload)).html;
        // Lowering the case first lets one lowercase list catch any spelling of a banned name.
        const QString lower = out.toLower();
        // The search covers the whole output, including text and styles. The word background is
        // banned too, so a payload that keeps a code or pre element would fail here, because their
        // own style sets a background colour.
        for (const char* banned :
             {"<script", "javascript:", "vbscript:",   "data:",    "onerror",
              "onload",  "onclick",     "onmouseover", "ontoggle", "<iframe",
              "<object", "<embed",      "<form",       "<input",   "<button",
              "<style",  "<svg",        "<math",       "<meta",    "<base",
              "<link",   "<body",       "<template",   "<video",   "background"})
            EXPECT_FALSE(lower.contains(QLatin1String(banned)))
                << payload << " -> " << out.toStdString();
    }
    // Text that looks like markup stays text.
    EXPECT_EQ(clean(u"<p>1 &lt; 2 &amp; <b>x</b></p>"_s).html,
              QStringLiteral("<p style=\"margin: 0 0 12px 0;line-height: 1.6;\">1 &lt; 2 &amp; "
                             "<b style=\"font-weight: bold;\">x</b></p>"));
}

TEST(NoticeHtmlTest, OnlyWebAndMailLinksKeepTheirAddress) {
    // The scheme decides: http, https and mailto are kept, and addresses without a scheme are
    // dropped as well, since a notice has no base to resolve them against. The kept address is the
    // normalised one, so an upper-case scheme and host come out in lower case.
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"http://example.com", "http://example.com"},
        {"mailto:help@example.com", "mailto:help@example.com"},
        {"HTTPS://Example.com/x", "https://example.com/x"},
        {"ftp://example.com/file", nullptr},
        {"file:///etc/passwd", nullptr},
        {"tel:+123", nullptr},
        {"/relative/path", nullptr},
        {"#fragment", nullptr},
        {"intent://x#Intent;end", nullptr},
    };
    for (const auto& [href, kept] : cases) {
        const QString out =
            clean(QStringLiteral("<a href=\"%1\">go</a>").arg(QLatin1String(href))).html;
        if (kept)
            EXPECT_TRUE(out.contains(QStringLiteral("href=\"%1\"").arg(QLatin1String(kept))))
                << href << " -> " << out.toStdString();
        else
            EXPECT_FALSE(out.contains(u"href")) << href << " -> " << out.toStdString();
        // Dropping an address removes only the attribute. The anchor and its text stay, so the
        // reader loses no words.
        EXPECT_TRUE(out.contains(u">go</a>")) << href;
    }
}

TEST(NoticeHtmlTest, ImagesShowOnlyFromTheirLocalCopyOfAnHttpsAddress) {
    const QUrl cached(QStringLiteral("https://img.example/cached.png"));
    // Answers in three ways: a file for the cached image, a web address for one host, and nothing
    // for the rest. The second is treated like the third, because a copy counts only when it is a
    // local file.
    auto local = [&](const QUrl& url) -> std::optional<QUrl> {
        if (url == cached)
            return QUrl::fromLocalFile(QStringLiteral("/tmp/cache/abc"));
        if (url.host() == u"remote.example")
            return url; // a copy that is no local file is never used
        return std::nullopt;
    };
    const SanitizedHtml out =
        clean(u"<img src=\"https://img.example/cached.png\" width=\"120\" height=\"x\">"
              "<img src=\"http://img.example/plain.png\">"
              "<img src=\"https://img.example/later.png\">"
              "<img src=\"https://remote.example/r.png\">"
              "<img src=\"data:image/png;base64,AAAA\">"
              "<img src=\"file:///etc/passwd\">"_s,
              local);
    // Just the first of the six images is written, and the comparison is exact, so the other five
    // leave nothing behind. The width of 120 is a number and is kept, while the height x is not
    // and disappears.
    EXPECT_EQ(out.html, QStringLiteral("<img src=\"file:///tmp/cache/abc\" width=\"120\" "
                                       "style=\"margin: 8px 0;max-width: 100%;height: auto;\">"));
    // Listed in document order, and only for HTTPS addresses. The http, data and file images are
    // dropped without being reported, so the caller is never asked to fetch them.
    EXPECT_EQ(out.missingImages, (QList<QUrl>{QUrl(u"https://img.example/later.png"_s),
                                              QUrl(u"https://remote.example/r.png"_s)}));
}

TEST(NoticeHtmlTest, MarkdownGoesThroughTheSameSanitiser) {
    // The body has none of the tags that detection looks for, so it takes the Markdown path. The
    // script block and the bad link are still there after conversion, and it is the sanitiser that
    // removes them.
    const SanitizedHtml out = renderNoticeBody(
        u"# Title\n\n**bold** [site](https://example.com) [bad](javascript:alert(1))\n\n"
        "<script>alert(1)</script>\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"_s,
        {theme(), {}});
    EXPECT_TRUE(out.html.contains(u"<h1 style=\"font-size: 22.5px;")) << (out.html).toStdString();
    EXPECT_TRUE(out.html.contains(u"<strong style=\"font-weight: bold;\">bold</strong>"));
    EXPECT_TRUE(out.html.contains(u"<a href=\"https://example.com\" style=\"color: #abcdef;"));
    // The table cell shows that the converter understands pipe tables and that the sanitiser lets
    // table elements through without a style.
    EXPECT_TRUE(out.html.contains(u"<td>1</td>"));
    EXPECT_FALSE(out.html.toLower().contains(u"javascript"));
    EXPECT_FALSE(out.html.toLower().contains(u"<script"));
    // Blanks alone are an empty body.
    EXPECT_EQ(renderNoticeBody(u"   "_s, {}).html, QString());
}
