/*
 * Turns a notice body, written in Markdown or HTML, into HTML made only of known elements and
 * attributes. renderNoticeBody picks the format, converts Markdown, and sends both kinds through
 * sanitizeNoticeHtml. There Gumbo parses the text into a tree and Writer walks it, building new
 * output from the parsed nodes instead of editing the source text. An element meets one of three
 * fates: it is dropped with its content, replaced by its content, or written with fresh attributes
 * and the theme's style. Images without a local copy are collected on the same walk.
 */
#include "panel/support/notice_html.h"

#include "foundation/util/text_form.h"
#include "shell/util/shell_utils.h"

#include <QRegularExpression>
#include <QSet>

#include <gumbo.h>
#include <md4c-html.h>

namespace norvane::panel {

NoticeRenderType detectNoticeRenderType(const QString& body) {
    // The name must be followed by ">" or a space, so "<p>" and "<a href" count, while "<param>",
    // a closing "</p>" and "a < b" do not.
    static const QRegularExpression tag(
        QStringLiteral("<(p|div|span|h[1-6]|ul|ol|li|br|hr|strong|em|a|img|table|tr|td|th|"
                       "blockquote|pre|code)[>\\s]"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = body.trimmed();
    return !trimmed.isEmpty() && tag.match(trimmed).hasMatch() ? NoticeRenderType::html
                                                               : NoticeRenderType::markdown;
}

namespace {

QString px(std::optional<double> size, double fallback) {
    return foundation::realText(size.value_or(fallback)) + QStringLiteral("px");
}

QString hex(const QColor& color) {
    // The mask removes the alpha byte and the padding restores leading zeros: 0xFF00A0FF becomes
    // 0x00A0FF, prints as "a0ff" and ends as "#00a0ff".
    return u'#' + QString::number(color.rgb() & 0xFFFFFF, 16).rightJustified(6, u'0');
}

CssProperties heading(const QString& size, const QString& weight, const NoticeTheme& t,
                      const QString& margin) {
    return {{QStringLiteral("font-size"), size},
            {QStringLiteral("font-weight"), weight},
            {QStringLiteral("color"), hex(t.c1)},
            {QStringLiteral("line-height"), QStringLiteral("1.3")},
            {QStringLiteral("margin"), margin}};
}

} // namespace

// The pairs are written into the style attribute in list order, so where two properties overlap
// the later one wins. Sizes the theme lacks fall back to the pixel values given here.
std::optional<CssProperties> noticeHtmlStyle(const QString& tag, const NoticeTheme& t) {
    const QString bold = QStringLiteral("bold");
    const QString mono = QStringLiteral("monospace");
    if (tag == u"h1")
        return heading(px(t.s1, 22), bold, t, QStringLiteral("16px 0 12px 0"));
    if (tag == u"h2")
        return heading(px(t.s2, 16), bold, t, QStringLiteral("14px 0 10px 0"));
    if (tag == u"h3")
        return heading(px(t.s3, 16), bold, t, QStringLiteral("12px 0 8px 0"));
    if (tag == u"h4" || tag == u"h5" || tag == u"h6")
        return heading(px(t.s4, 14), tag == u"h4" ? bold : QStringLiteral("600"), t,
                       QStringLiteral("10px 0 8px 0"));
    if (tag == u"p")
        return CssProperties{{QStringLiteral("margin"), QStringLiteral("0 0 12px 0")},
                             {QStringLiteral("line-height"), QStringLiteral("1.6")}};
    if (tag == u"a")
        return CssProperties{{QStringLiteral("color"), hex(t.c2)},
                             {QStringLiteral("text-decoration"), QStringLiteral("underline")}};
    if (tag == u"code")
        return CssProperties{{QStringLiteral("font-family"), mono},
                             {QStringLiteral("font-size"), px(t.s5, 12)},
                             {QStringLiteral("background-color"), hex(t.c3)},
                             {QStringLiteral("color"), hex(t.c4)},
                             {QStringLiteral("padding"), QStringLiteral("2px 4px")},
                             {QStringLiteral("border-radius"), QStringLiteral("4px")}};
    if (tag == u"pre")
        return CssProperties{{QStringLiteral("font-family"), mono},
                             {QStringLiteral("font-size"), px(t.s5, 12)},
                             {QStringLiteral("background-color"), hex(t.c3)},
                             {QStringLiteral("padding"), QStringLiteral("12px")},
                             {QStringLiteral("margin"), QStringLiteral("8px 0")},
                             {QStringLiteral("border"), QStringLiteral("1px solid ") + hex(t.c5)},
                             {QStringLiteral("border-radius"), QStringLiteral("8px")},
                             {QStringLiteral("overflow"), QStringLiteral("auto")}};
    if (tag == u"blockquote")
        return CssProperties{
            {QStringLiteral("color"), hex(t.c1)},
            {QStringLiteral("font-style"), QStringLiteral("italic")},
            {QStringLiteral("border-left"), QStringLiteral("4px solid ") + hex(t.c2)},
            {QStringLiteral("padding-left"), QStringLiteral("12px")},
            {QStringLiteral("margin"), QStringLiteral("8px 0")}};
    if (tag == u"ul" || tag == u"ol")
        return CssProperties{{QStringLiteral("margin"), QStringLiteral("8px 0")},
                             {QStringLiteral("padding-left"), QStringLiteral("20px")}};
    if (tag == u"li")
        return CssProperties{{QStringLiteral("margin-bottom"), QStringLiteral("4px")}};
    if (tag == u"strong" || tag == u"b")
        return CssProperties{{QStringLiteral("font-weight"), bold}};
    if (tag == u"em" || tag == u"i")
        return CssProperties{{QStringLiteral("font-style"), QStringLiteral("italic")}};
    // "border" must come before "border-top": the shorthand resets all four sides and would erase
    // the line if it came last.
    if (tag == u"hr")
        return CssProperties{
            {QStringLiteral("border"), QStringLiteral("none")},
            {QStringLiteral("border-top"), QStringLiteral("1px solid ") + hex(t.c5)},
            {QStringLiteral("margin"), QStringLiteral("16px 0")}};
    // The width limit keeps a wide picture inside its box, and the automatic height keeps its
    // proportions when it is shrunk.
    if (tag == u"img")
        return CssProperties{{QStringLiteral("margin"), QStringLiteral("8px 0")},
                             {QStringLiteral("max-width"), QStringLiteral("100%")},
                             {QStringLiteral("height"), QStringLiteral("auto")}};
    return std::nullopt;
}

namespace {

// Elements that are written out; everything else that is not dropped gives only its content.
const QSet<QString>& keptElements() {
    // Names are lower case to match gumbo_normalized_tagname. An element added here is written
    // without attributes of its own unless Writer::element handles them, and without a style
    // unless noticeHtmlStyle knows it.
    static const QSet<QString> kept{
        QStringLiteral("p"),     QStringLiteral("div"),   QStringLiteral("span"),
        QStringLiteral("br"),    QStringLiteral("hr"),    QStringLiteral("h1"),
        QStringLiteral("h2"),    QStringLiteral("h3"),    QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),    QStringLiteral("ul"),
        QStringLiteral("ol"),    QStringLiteral("li"),    QStringLiteral("strong"),
        QStringLiteral("b"),     QStringLiteral("em"),    QStringLiteral("i"),
        QStringLiteral("u"),     QStringLiteral("s"),     QStringLiteral("del"),
        QStringLiteral("a"),     QStringLiteral("img"),   QStringLiteral("table"),
        QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tr"),
        QStringLiteral("td"),    QStringLiteral("th"),    QStringLiteral("blockquote"),
        QStringLiteral("pre"),   QStringLiteral("code"),  QStringLiteral("sub"),
        QStringLiteral("sup")};
    return kept;
}

// Elements that go with everything inside them.
bool dropped(GumboTag tag) {
    // Needed beside the allow-list: an element that is merely not kept still gives its content, so
    // without this a script's source would appear as text in the notice.
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

QString escaped(const char* text) {
    // Gumbo has already decoded the entities, so "&lt;b&gt;" arrives as "<b>" and has to be
    // escaped again, or it would turn into markup.
    return QString::fromUtf8(text).toHtmlEscaped();
}

const char* attribute(const GumboElement& element, const char* name) {
    // The returned text belongs to the parse tree and must be used before gumbo_destroy_output.
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? found->value : nullptr;
}

std::optional<QUrl> linkOf(const char* value) {
    if (!value)
        return std::nullopt;
    const QUrl url(QString::fromUtf8(value).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !shell::isAllowedLinkScheme(url))
        return std::nullopt;
    return url;
}

std::optional<QUrl> imageOf(const char* value) {
    if (!value)
        return std::nullopt;
    const QUrl url(QString::fromUtf8(value).trimmed(), QUrl::StrictMode);
    // Only absolute https addresses with a host pass; "data:" addresses, relative paths and
    // "//host/a.png" without a scheme give nothing.
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// A small whole number of pixels, else nothing.
QString dimension(const char* value) {
    if (!value)
        return {};
    bool ok = false;
    // The whole text must be a number: "120" passes, while "50%", "12px", "0" and "5000" give no
    // attribute. The number is printed anew, so "0120" comes out as "120".
    const int n = QString::fromUtf8(value).trimmed().toInt(&ok);
    return ok && n > 0 && n <= 4096 ? QString::number(n) : QString();
}

class Writer {
public:
    explicit Writer(const SanitizeOptions& options) : m_options(options) {}

    void node(const GumboNode* n, int depth) {
        // Deeply nested input is cut off rather than walked.
        if (depth > 200)
            return;
        switch (n->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            m_out.html += escaped(n->v.text.text);
            return;
        case GUMBO_NODE_DOCUMENT:
            children(n->v.document.children, depth);
            return;
        // Template nodes take the same way as elements and are then dropped by their tag.
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(n->v.element, depth);
            return;
        case GUMBO_NODE_COMMENT:
            return;
        }
    }

    SanitizedHtml take() { return std::move(m_out); }

private:
    // Depth grows with each level of the tree, also below elements that are not written, so the
    // limit in node bounds the recursion itself and not just the nesting of the output.
    void children(const GumboVector& list, int depth) {
        for (unsigned i = 0; i < list.length; ++i)
            node(static_cast<const GumboNode*>(list.data[i]), depth + 1);
    }

    void element(const GumboElement& e, int depth) {
        // Has to precede the allow-list test, which would otherwise walk into the element's
        // children.
        if (dropped(e.tag))
            return;
        const QString tag = e.tag == GUMBO_TAG_UNKNOWN
                                ? QString()
                                : QString::fromLatin1(gumbo_normalized_tagname(e.tag));
        // Unknown elements and the html, head and body that Gumbo adds end here:
        // "<center><b>x</b></center>" keeps only the b element with its text.
        if (!keptElements().contains(tag)) {
            children(e.children, depth);
            return;
        }
        // Starts empty, and only the attributes named below are ever added, so source attributes
        // such as onclick, class or style never reach the output.
        QString attributes;
        if (tag == u"a") {
            // A refused address leaves the link element without href, so its text still shows. The
            // accepted one is escaped after encoding: "?a=1&b=2" is written as "?a=1&amp;b=2".
            if (const auto url = linkOf(attribute(e, "href")))
                attributes += QStringLiteral(" href=\"") +
                              url->toString(QUrl::FullyEncoded).toHtmlEscaped() + u'"';
        } else if (tag == u"img") {
            const auto url = imageOf(attribute(e, "src"));
            // An image with a refused address vanishes without being listed, so missingImages
            // holds only addresses that imageOf accepts.
            if (!url)
                return;
            const std::optional<QUrl> local =
                m_options.localImage ? m_options.localImage(*url) : std::nullopt;
            // An answer that is not a local file counts as missing too, so a remote address is
            // never written as src. Without a localImage function every accepted image is missing.
            if (!local || !local->isLocalFile()) {
                // An image used twice is listed once, in order of first appearance.
                if (!m_out.missingImages.contains(*url))
                    m_out.missingImages << *url;
                return;
            }
            attributes += QStringLiteral(" src=\"") +
                          local->toString(QUrl::FullyEncoded).toHtmlEscaped() + u'"';
            for (const char* name : {"width", "height"})
                if (const QString value = dimension(attribute(e, name)); !value.isEmpty())
                    attributes += u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
        } else if (tag == u"td" || tag == u"th") {
            // Spans go through the same check as pixel sizes, so they too are limited to 1 to
            // 4096.
            for (const char* name : {"colspan", "rowspan"})
                if (const QString value = dimension(attribute(e, name)); !value.isEmpty())
                    attributes += u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
        }
        if (const auto style = noticeHtmlStyle(tag, m_options.theme)) {
            QString css;
            for (const auto& [property, value] : *style)
                css += property + QStringLiteral(": ") + value + u';';
            attributes += QStringLiteral(" style=\"") + css.toHtmlEscaped() + u'"';
        }
        m_out.html += u'<' + tag + attributes + u'>';
        // These elements are void in HTML: they have no content and must not get an end tag.
        if (tag == u"br" || tag == u"hr" || tag == u"img")
            return;
        children(e.children, depth);
        m_out.html += QStringLiteral("</") + tag + u'>';
    }

    // A reference, not a copy: the options must outlive the writer, as they do in
    // sanitizeNoticeHtml.
    const SanitizeOptions& m_options;
    SanitizedHtml m_out;
};

} // namespace

SanitizedHtml sanitizeNoticeHtml(const QString& html, const SanitizeOptions& options) {
    // The parse tree keeps pointers into this buffer, so it has to stay unchanged until the tree
    // is destroyed.
    const QByteArray utf8 = html.toUtf8();
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    Writer writer(options);
    if (output) {
        // The root is the html element, so the walk does not meet the document node or its
        // doctype.
        writer.node(output->root, 0);
        // Must get the options used for parsing, since they hold the allocator. The writer has
        // copied its texts into QStrings, so its result outlives the tree.
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    return writer.take();
}

QString markdownToHtml(const QString& markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    QByteArray out;
    // md4c hands over the HTML in pieces that are not null-terminated, hence the explicit size.
    // The bytes are gathered first and decoded once at the end.
    const int rc = md_html(
        utf8.constData(), MD_SIZE(utf8.size()),
        [](const MD_CHAR* text, MD_SIZE size, void* user) {
            static_cast<QByteArray*>(user)->append(text, qsizetype(size));
        },
        &out, MD_DIALECT_GITHUB, 0);
    // On failure the reader gets the Markdown source as plain text; the escaping keeps the
    // sanitiser from reading it as markup.
    if (rc != 0)
        return markdown.toHtmlEscaped();
    return QString::fromUtf8(out);
}

SanitizedHtml renderNoticeBody(const QString& body, const SanitizeOptions& options) {
    const QString trimmed = body.trimmed();
    // One recognised tag makes the whole body HTML: in "**a** <br>" the asterisks stay as they
    // are. Converted Markdown may still carry raw HTML, so both branches need the sanitiser.
    const QString html =
        detectNoticeRenderType(body) == NoticeRenderType::html ? trimmed : markdownToHtml(trimmed);
    return sanitizeNoticeHtml(html, options);
}

} // namespace norvane::panel
