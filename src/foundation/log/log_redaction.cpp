/*
 * Masks secrets in three passes, each reading the result of the one before: whole URLs, then
 * fields whose key names a secret, then bearer or basic credentials that stand without such a key.
 * Each pass pairs a pattern, compiled once on first use, with a callback that builds the
 * replacement, and replaceAll copies the text between matches unchanged.
 */
#include "foundation/log/log_redaction.h"

#include <QRegularExpression>
#include <QUrl>

namespace norvane::foundation {

namespace {
const QString masked = QStringLiteral("***");

// A key naming a secret, optionally quoted, then ":" or "=", then its value: a quoted text, or
// a bare word (with a credential scheme in front of it).
const QRegularExpression& secretField() {
    // Group 1 is the key's optional quote, which \1 demands again after the key; 2 is the key, 3
    // the separator with its spaces, 4 the value. The scheme belongs to group 4 because
    // "Authorization: Bearer abc" would otherwise lose just the word Bearer and keep abc.
    static const QRegularExpression pattern(
        QStringLiteral(R"((["']?)([A-Za-z0-9_.-]*(?:token|password|passwd|secret|auth_data|)"
                       R"(authorization|cookie)[A-Za-z0-9_.-]*)\1(\s*[:=]\s*))"
                       R"(("(?:[^"\\]|\\.)*"|'[^']*'|(?:(?:Bearer|Basic)\s+)?[^\s"',&;}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& bearer() {
    static const QRegularExpression pattern(QStringLiteral(R"(\b(Bearer|Basic)\s+[^\s"',;]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& url() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b[A-Za-z][A-Za-z0-9+.-]*://[^\s"'<>]+)"));
    return pattern;
}

template <typename Replace>
QString replaceAll(const QString& text, const QRegularExpression& pattern, Replace replace) {
    QString out;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += replace(match);
        last = match.capturedEnd();
    }
    // Zero means nothing matched: the patterns used here need at least one character, so a match
    // ends past 0.
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

QString withoutQuery(const QString& link) {
    const qsizetype cut = link.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    QString head = cut < 0 ? link : link.left(cut);
    // user:password@host
    const qsizetype scheme = head.indexOf(QStringLiteral("://"));
    const qsizetype at = head.indexOf(u'@', scheme + 3);
    const qsizetype slash = head.indexOf(u'/', scheme + 3);
    if (at > 0 && (slash < 0 || at < slash))
        head.remove(scheme + 3, at - scheme - 2);
    return cut < 0 ? head : head + u'?' + masked;
}
} // namespace

QString redactSecrets(const QString& line) {
    if (line.isEmpty())
        return line;
    QString out = replaceAll(
        line, url(), [](const QRegularExpressionMatch& m) { return withoutQuery(m.captured(0)); });
    out = replaceAll(out, secretField(), [](const QRegularExpressionMatch& m) {
        const QString value = m.captured(4);
        // Group 4 is never empty, so there is a first character; a bare value cannot start with a
        // quote, so that character tells the two forms apart.
        const QChar quote = value.front();
        const bool quoted = quote == u'"' || quote == u'\'';
        // The quotes are put back around key and value, so "token": "abc" becomes "token": "***"
        // and password=abc becomes password=***.
        return m.captured(1) + m.captured(2) + m.captured(1) + m.captured(3) +
               (quoted ? quote + masked + quote : masked);
    });
    return replaceAll(out, bearer(), [](const QRegularExpressionMatch& m) {
        return m.captured(1) + u' ' + masked;
    });
}

} // namespace norvane::foundation
