#pragma once

#include "shell/theme/scheme_colors.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// The body of a dialog for a view of w × h: W − 40 wide up to 300, as tall as its content up
// to min(H − 40, 500).
[[nodiscard]] QSizeF dialogBodyBounds(double viewWidth, double viewHeight);

struct FieldBorder {
    int width;
    color::SchemeRole role;
    bool operator==(const FieldBorder&) const = default;
};
// The outline of a styled text field: 2 wide when focused, in the error colour on a
// validation error, else primary (focused) or outline.
[[nodiscard]] FieldBorder fieldBorder(bool focused, bool hasError);

// The same for QML.
class WidgetGeometry final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(WidgetGeometry)

public:
    explicit WidgetGeometry(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static qreal dialogBodyWidth(qreal viewWidth) {
        return dialogBodyBounds(viewWidth, 0).width();
    }
    Q_INVOKABLE static qreal dialogBodyMaxHeight(qreal viewHeight) {
        return dialogBodyBounds(0, viewHeight).height();
    }
    Q_INVOKABLE static int fieldBorderWidth(bool focused, bool hasError) {
        return fieldBorder(focused, hasError).width;
    }
    Q_INVOKABLE static QColor fieldBorderColor(norvane::shell::SchemeColors* colors, bool focused,
                                               bool hasError);
};

} // namespace norvane::shell
