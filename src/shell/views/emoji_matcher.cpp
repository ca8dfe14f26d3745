/*
 * Finds emoji in text with a trie built from the generated table and cuts the text into emoji and
 * plain runs. The runs then become rich text, QML values or one elided line, with emoji runs
 * measured and drawn in their own font family. The trie and the family name are worked out once,
 * on first use, and shared by later calls.
 */
#include "shell/views/emoji_matcher.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace norvane::shell {

namespace {
// The code point at `pos` and how many code units it takes.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype pos) {
    // `pos` must be inside the text. An unpaired surrogate counts as one unit with its own value,
    // so a scan over malformed text still moves on.
    const QChar first = text[pos];
    if (first.isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[pos + 1]), 2};
    return {first.unicode(), 1};
}
} // namespace

// Node 0 is the root. The entry 2, A, B adds node 1 for A below the root and node 2 for B below
// node 1, then marks node 2 as terminal; a later entry starting with A reuses node 1.
EmojiMatcher::EmojiMatcher() : m_nodes(1) {
    const std::span<const char32_t> table = emojiTable();
    for (size_t i = 0; i < table.size();) {
        const size_t length = table[i++];
        int node = 0;
        for (size_t k = 0; k < length; ++k, ++i) {
            const char32_t cp = table[i];
            int next = child(node, cp);
            if (next < 0) {
                next = int(m_nodes.size());
                m_nodes.emplace_back();
                // Taken only after emplace_back(), which may move the nodes and would leave an
                // earlier reference dangling.
                auto& edges = m_nodes[size_t(node)].next;
                // Inserted in sorted place, because child() searches the edges by bisection.
                edges.insert(std::upper_bound(edges.begin(), edges.end(), std::pair{cp, -1}),
                             {cp, next});
            }
            node = next;
        }
        m_nodes[size_t(node)].terminal = true;
    }
}

const EmojiMatcher& EmojiMatcher::instance() {
    static const EmojiMatcher matcher;
    return matcher;
}

int EmojiMatcher::child(int node, char32_t cp) const {
    const auto& edges = m_nodes[size_t(node)].next;
    // −1 sorts before every node index, so the search lands on the edge for `cp` itself if there
    // is one.
    const auto it = std::lower_bound(edges.begin(), edges.end(), std::pair{cp, -1});
    return it != edges.end() && it->first == cp ? it->second : -1;
}

qsizetype EmojiMatcher::matchAt(QStringView text, qsizetype pos) const {
    qsizetype best = 0;
    int node = 0;
    for (qsizetype at = pos; at < text.size();) {
        const auto [cp, units] = codePointAt(text, at);
        node = child(node, cp);
        if (node < 0)
            break;
        at += units;
        // The walk goes on past a terminal node, so a longer emoji wins. With A and A B C listed,
        // the text A B D breaks off at D and still gives the length of A.
        if (m_nodes[size_t(node)].terminal)
            best = at - pos;
    }
    return best;
}

QList<EmojiMatch> EmojiMatcher::matches(QStringView text) const {
    QList<EmojiMatch> found;
    for (qsizetype pos = 0; pos < text.size();) {
        if (const qsizetype length = matchAt(text, pos); length > 0) {
            found.append({pos, length});
            pos += length;
        } else {
            // Skips a whole code point, so the next search never starts inside a surrogate pair.
            pos += codePointAt(text, pos).second;
        }
    }
    return found;
}

QList<EmojiRun> splitEmojiRuns(const QString& text) {
    QList<EmojiRun> runs;
    qsizetype last = 0;
    for (const EmojiMatch& match : EmojiMatcher::instance().matches(text)) {
        // Neighbouring emoji get a run each, with no empty plain run between them.
        if (last < match.start)
            runs.append({text.mid(last, match.start - last), false});
        runs.append({text.mid(match.start, match.length), true});
        last = match.start + match.length;
    }
    if (last < text.size())
        runs.append({text.mid(last), false});
    return runs;
}

QString emojiFontFamily() {
    static const QString family = [] {
        const QString name = u"Twemoji"_s;
        // QFontDatabase needs the application object, so the first call must come after it exists.
        // The substitution applies to the whole process.
        if (!QFontDatabase::families().contains(name))
            QFont::insertSubstitution(name, u"Noto Color Emoji"_s);
        return name;
    }();
    return family;
}

namespace {
QString richTextOf(const QList<EmojiRun>& runs) {
    QString out;
    for (const EmojiRun& run : runs) {
        // Spaces and line breaks keep their plain-text meaning inside rich text.
        QString escaped = run.text.toHtmlEscaped();
        // Done after the escaping, which would otherwise turn the tag into visible text.
        escaped.replace(u"\n"_s, u"<br>"_s);
        if (run.emoji)
            out += u"<span style=\"font-family:'%1'\">%2</span>"_s.arg(emojiFontFamily(), escaped);
        else
            out += escaped;
    }
    return u"<span style=\"white-space:pre-wrap\">"_s + out + u"</span>"_s;
}
} // namespace

QString emojiRichText(const QString& text) {
    return richTextOf(splitEmojiRuns(text));
}

QVariantList EmojiRuns::runs(const QString& text) {
    QVariantList out;
    for (const EmojiRun& run : splitEmojiRuns(text))
        out.append(QVariantMap{{u"text"_s, run.text}, {u"emoji"_s, run.emoji}});
    return out;
}

bool EmojiRuns::hasEmoji(const QString& text) {
    return !EmojiMatcher::instance().matches(text).isEmpty();
}

QString EmojiRuns::elidedRichText(const QString& text, const QFont& font, qreal width) {
    QList<EmojiRun> runs = splitEmojiRuns(text);
    QFont emojiFont = font;
    emojiFont.setFamilies({emojiFontFamily()});
    const QFontMetricsF plain(font);
    const QFontMetricsF emoji(emojiFont);
    auto widthOf = [&](const EmojiRun& run) {
        return (run.emoji ? emoji : plain).horizontalAdvance(run.text);
    };
    qreal total = 0;
    for (const EmojiRun& run : runs)
        total += widthOf(run);
    if (total <= width)
        return richTextOf(runs);

    const QString ellipsis = u"\u2026"_s;
    // With width 100 and an ellipsis of 12 the room is 88: a run of 60 is kept whole and the next
    // is cut to 28. When the ellipsis alone is too wide the room is negative, nothing is kept and
    // only the ellipsis is returned.
    const qreal room = width - plain.horizontalAdvance(ellipsis);
    QList<EmojiRun> kept;
    qreal used = 0;
    for (const EmojiRun& run : runs) {
        const qreal w = widthOf(run);
        if (used + w <= room) {
            kept.append(run);
            used += w;
            continue;
        }
        // An emoji is never cut; a plain run is cut at a grapheme boundary.
        if (!run.emoji) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run.text);
            qsizetype fit = 0;
            // toNextBoundary() gives −1 after the end, which stops the loop. Each prefix is
            // measured whole, since shaping and kerning make single widths not add up.
            for (qsizetype at = graphemes.toNextBoundary(); at > 0;
                 at = graphemes.toNextBoundary()) {
                if (used + plain.horizontalAdvance(run.text.left(at)) > room)
                    break;
                fit = at;
            }
            if (fit > 0)
                kept.append({run.text.left(fit), false});
        }
        // Stops at the first run that does not fit, so a shorter later run cannot follow a gap.
        break;
    }
    kept.append({ellipsis, false});
    return richTextOf(kept);
}

} // namespace norvane::shell
