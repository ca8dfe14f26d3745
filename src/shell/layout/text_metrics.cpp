/*
 * Measures one-line text heights and remembers them per key. A lookup that misses builds the
 * role's font at the holder's scale, runs the measurer on it and stores the answer; the static
 * layout functions share one helper and bypass the cache.
 */
#include "shell/layout/text_metrics.h"

#include <QTextLayout>

namespace norvane::shell {

TextMetrics::TextMetrics(double textScale, Measurer measurer)
    : m_textScale(textScale), m_measurer(std::move(measurer)) {}

double TextMetrics::height(const char* key, TextRole role) {
    const QString name = QString::fromLatin1(key);
    // The key alone identifies an entry, so two roles passed under one key would share the first
    // one's height.
    if (const auto it = m_cache.constFind(name); it != m_cache.cend())
        return *it;
    const double value = m_measurer(fontFor(role, m_textScale), QStringLiteral("X"));
    m_cache.insert(name, value);
    return value;
}

namespace {
// One line of the text laid out left to right with unbounded width: its height and width.
std::pair<double, double> oneLine(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    std::pair<double, double> size{0, 0};
    if (line.isValid()) {
        // The line is laid out only once it has a width, so this must precede reading its height
        // and natural width.
        line.setLineWidth(1e9);
        size = {line.height(), line.naturalTextWidth()};
    }
    layout.endLayout();
    return size;
}
} // namespace

double TextMetrics::layoutHeight(const QFont& font, const QString& text) {
    return oneLine(font, text).first;
}

double TextMetrics::layoutWidth(const QFont& font, const QString& text) {
    return oneLine(font, text).second;
}

} // namespace norvane::shell
