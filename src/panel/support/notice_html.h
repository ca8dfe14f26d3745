#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>
#include <boost/describe/enum.hpp>
#include <functional>
#include <optional>
#include <utility>

namespace norvane::panel {

enum class NoticeRenderType { markdown, html };
BOOST_DESCRIBE_ENUM(NoticeRenderType, markdown, html)

// html when the trimmed body holds an opening tag of the common block and inline elements.
[[nodiscard]] NoticeRenderType detectNoticeRenderType(const QString& body);

// The theme's sizes and colours a notice body is drawn with; a size may be missing.
struct NoticeTheme {
    std::optional<double> s1, s2, s3, s4, s5;
    QColor c1, c2, c3, c4, c5;
};

using CssProperties = QList<std::pair<QString, QString>>;

// The inline style of one element by its tag name, or none for a tag without one.
[[nodiscard]] std::optional<CssProperties> noticeHtmlStyle(const QString& tag,
                                                           const NoticeTheme& theme);

// Panel HTML cut down to an allow-list of elements and attributes, with the theme's inline
// styles: no scripts, styles, frames, objects, forms or event attributes survive; a link keeps
// its address only for http, https and mailto; an image is kept only when its https address
// has a local copy, which `localImage` gives (none: left out and listed as missing).
struct SanitizedHtml {
    QString html;
    QList<QUrl> missingImages;
};

struct SanitizeOptions {
    NoticeTheme theme;
    std::function<std::optional<QUrl>(const QUrl&)> localImage;
};

[[nodiscard]] SanitizedHtml sanitizeNoticeHtml(const QString& html, const SanitizeOptions& options);

// Markdown as HTML (tables, strike-through and autolinks); raw HTML inside it is left for the
// sanitiser.
[[nodiscard]] QString markdownToHtml(const QString& markdown);

// A notice body as the viewer draws it: detected, trimmed, converted and sanitised.
[[nodiscard]] SanitizedHtml renderNoticeBody(const QString& body, const SanitizeOptions& options);

} // namespace norvane::panel
