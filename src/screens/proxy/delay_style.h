#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvane::screens {

// How a delay shows in the node selector's badge and on a proxy card: failed tests in red as
// "Timeout", measured ones green below 600 ms and amber from 600 ms. A value of 0 (a test under
// way) and no value (untested) have displays of their own and no colour here.
class DelayStyle final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(DelayStyle)

public:
    static constexpr int slowFrom = 600;

    explicit DelayStyle(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE [[nodiscard]] static QColor color(int delay);
    // "120ms" in the badge, "120 ms" on a card; "Timeout" for a failed test in both.
    Q_INVOKABLE [[nodiscard]] static QString badgeText(int delay);
    Q_INVOKABLE [[nodiscard]] static QString cardText(int delay);
};

} // namespace norvane::screens
