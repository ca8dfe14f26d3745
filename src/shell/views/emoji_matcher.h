#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <span>
#include <vector>

namespace norvane::shell {

// The RGI emoji of Unicode Emoji 15.0, generated at build time: each sequence as its length
// followed by its code points, selector-16 variants included.
std::span<const char32_t> emojiTable();

// A found emoji, in UTF-16 code units of the searched text.
struct EmojiMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const EmojiMatch&) const = default;
};

// Finds RGI emoji: at each position the longest listed sequence, left to right, never
// overlapping. Built once from the generated table.
class EmojiMatcher {
public:
    [[nodiscard]] static const EmojiMatcher& instance();

    // The length in code units of the longest emoji starting at `pos`, 0 for none.
    [[nodiscard]] qsizetype matchAt(QStringView text, qsizetype pos) const;
    [[nodiscard]] QList<EmojiMatch> matches(QStringView text) const;

private:
    EmojiMatcher();
    struct Node {
        std::vector<std::pair<char32_t, int>> next; // sorted by code point
        bool terminal = false;
    };
    [[nodiscard]] int child(int node, char32_t cp) const;
    std::vector<Node> m_nodes;
};

// One run of a text cut at its emoji.
struct EmojiRun {
    QString text;
    bool emoji = false;
    bool operator==(const EmojiRun&) const = default;
};

// The text as plain and emoji runs in text order; an empty text gives no runs.
[[nodiscard]] QList<EmojiRun> splitEmojiRuns(const QString& text);

// The family emoji runs are drawn in. "Twemoji" is the app's name for it; where no font of
// that name is installed it stands for the system's colour emoji font.
[[nodiscard]] QString emojiFontFamily();

// The runs as rich text: plain runs escaped and left to the text's own font, emoji runs in
// the emoji family.
[[nodiscard]] QString emojiRichText(const QString& text);

// The same for QML.
class EmojiRuns final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(EmojiRuns)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit EmojiRuns(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] static QString fontFamily() { return emojiFontFamily(); }
    // [{text, emoji}, ...]
    Q_INVOKABLE static QVariantList runs(const QString& text);
    Q_INVOKABLE static bool hasEmoji(const QString& text);
    Q_INVOKABLE static QString richText(const QString& text) { return emojiRichText(text); }
    // The text cut to fit `width` in one line with an ellipsis, each run measured in its own
    // font; the whole text when it fits.
    Q_INVOKABLE static QString elidedRichText(const QString& text, const QFont& font, qreal width);
};

} // namespace norvane::shell
