// The notice body sanitiser over any HTML or Markdown: what it writes never carries a script,
// a frame, a form, an event attribute or a script link, neither the first time nor when its own
// output is sanitised again; the images it asks for are https only.
#include "fuzz_input.h"
#include "panel/support/notice_html.h"

using namespace norvane;

namespace {

// Text is escaped, so a banned word inside a tag is the only way one can show.
bool insideTag(const QString& html, qsizetype at) {
    return html.lastIndexOf(u'<', at) > html.lastIndexOf(u'>', at);
}

void check(const panel::SanitizedHtml& out) {
    const QString lower = out.html.toLower();
    for (const char* banned : {"<script", "<iframe", "<object", "<embed", "<form", "<style", "<svg",
                               "<math", "javascript:", " on"}) {
        for (qsizetype at = lower.indexOf(QLatin1String(banned)); at >= 0;
             at = lower.indexOf(QLatin1String(banned), at + 1))
            if (insideTag(lower, at))
                __builtin_trap();
    }
    for (const QUrl& url : out.missingImages)
        if (url.scheme() != u"https")
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString body = QString::fromUtf8(fuzz::bytesOf(data, size));
    panel::SanitizeOptions options;
    options.localImage = [](const QUrl& url) -> std::optional<QUrl> {
        if (url.path().endsWith(u".png"))
            return QUrl::fromLocalFile(QStringLiteral("/cache/image"));
        return std::nullopt;
    };
    const panel::SanitizedHtml once = panel::renderNoticeBody(body, options);
    check(once);
    check(panel::sanitizeNoticeHtml(once.html, options));
    return 0;
}
