#pragma once

#include "shell/layout/shell_types.h"

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace norvane::shell {

inline constexpr double defaultSideSheetMaxWidth = 360;

// A sheet opens as a page on the mobile view (the window at most 600 wide) or when forced,
// otherwise as a side sheet.
[[nodiscard]] SheetType sheetTypeFor(double windowWidth, bool forcePage);
// An adaptive sheet is a bottom sheet on the mobile view, a side sheet on the others.
[[nodiscard]] SheetType adaptiveSheetTypeFor(double windowWidth);
// A bottom sheet is as high as its content wants, up to 9/16 of the window's height.
[[nodiscard]] double bottomSheetHeight(double windowHeight, double wanted);
// The side sheet takes its maximum width (360 when none is given), never more than the window.
[[nodiscard]] double sideSheetWidth(double windowWidth, std::optional<double> maxWidth);

// What a sheet page's title bar holds besides the title and the actions.
struct SheetTitleBar {
    bool backButton = false;
    bool closeButton = false; // at the end, before no action
    bool centredTitle = false;
    bool operator==(const SheetTitleBar&) const = default;
};
[[nodiscard]] SheetTitleBar sheetTitleBar(SheetType type, bool hasActions);

// The action row: the gap after each of `count` actions; `spacing` between two, 8 after the
// last.
[[nodiscard]] QList<double> actionGaps(int count, double spacing = 4);

// The same for QML; sheet types by name ("page", "bottomSheet", "sideSheet").
class SheetRules final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(SheetRules)

public:
    explicit SheetRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static qreal sideSheetWidth(qreal windowWidth, qreal maxWidth) {
        return norvane::shell::sideSheetWidth(windowWidth, maxWidth);
    }
    Q_INVOKABLE static qreal bottomSheetHeight(qreal windowHeight, qreal wanted) {
        return norvane::shell::bottomSheetHeight(windowHeight, wanted);
    }
    Q_INVOKABLE static QList<qreal> actionGaps(int count, qreal spacing) {
        return norvane::shell::actionGaps(count, spacing);
    }
    // backButton, closeButton, centredTitle.
    Q_INVOKABLE static QVariantMap titleBar(const QString& type, bool hasActions);
};

} // namespace norvane::shell
