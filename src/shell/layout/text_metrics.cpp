#include "shell/layout/text_metrics.h"

#include <QTextLayout>

namespace norvane::shell {

TextMetrics::TextMetrics(double textScale, Measurer measurer)
    : m_textScale(textScale), m_measurer(std::move(measurer)) {}

double TextMetrics::height(const char* key, TextRole role) {
    const QString name = QString::fromLatin1(key);
    if (const auto it = m_cache.constFind(name); it != m_cache.cend())
        return *it;
    const double value = m_measurer(fontFor(role, m_textScale), QStringLiteral("X"));
    m_cache.insert(name, value);
    return value;
}

double TextMetrics::layoutHeight(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double height = 0;
    if (line.isValid()) {
        line.setLineWidth(1e9);
        height = line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace norvane::shell
