#pragma once

#include "shell/theme/type_scale.h"

#include <QHash>
#include <functional>

namespace norvane::shell {

// One-line heights of the theme's text styles at one text scale, measured once per style and
// kept: lists with fixed item heights read them for every item. A new holder comes with every
// change of text scale or theme.
class TextMetrics {
public:
    // Lays out one line and gives its height.
    using Measurer = std::function<double(const QFont&, const QString&)>;

    explicit TextMetrics(double textScale, Measurer measurer = layoutHeight);

    [[nodiscard]] double textScale() const { return m_textScale; }
    [[nodiscard]] double bodyMediumHeight() {
        return height("bodyMediumHeight", TextRole::bodyMedium);
    }
    [[nodiscard]] double titleMediumHeight() {
        return height("titleMediumHeight", TextRole::titleMedium);
    }
    [[nodiscard]] double labelSmallHeight() {
        return height("labelSmallHeight", TextRole::labelSmall);
    }
    [[nodiscard]] double bodySmallHeight() {
        return height("bodySmallHeight", TextRole::bodySmall);
    }
    // A two-line list item: title, 20 of padding, 4 between the lines, body.
    [[nodiscard]] double listItemHeight() {
        return titleMediumHeight() + 20 + 4 + bodyMediumHeight();
    }

    // The height of "X" laid out left to right, no line limit, unbounded width.
    [[nodiscard]] static double layoutHeight(const QFont& font, const QString& text);
    // Its width, laid out the same way.
    [[nodiscard]] static double layoutWidth(const QFont& font, const QString& text);

private:
    double height(const char* key, TextRole role);

    double m_textScale;
    Measurer m_measurer;
    QHash<QString, double> m_cache;
};

} // namespace norvane::shell
