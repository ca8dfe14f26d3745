/*
 * Gives view tests a window with a theme and layout state of their own, and finds items in it by
 * object name. SetUp installs both objects as the application's instances, so a scene is to be
 * loaded after it; TearDown takes them out again while they still exist.
 */
#pragma once

#include "shell/layout/layout_state.h"
#include "shell/theme/theme.h"

#include "shell/qml_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace norvane::test {

// Items named `name` below `root` (depth first), visible ones only unless asked otherwise.
inline QList<QQuickItem*> findAllNamed(QQuickItem* root, const QString& name,
                                       bool visibleOnly = true) {
    QList<QQuickItem*> found;
    if (!root)
        return found;
    for (QQuickItem* child : root->childItems()) {
        // isVisible() is also false for an item below a hidden parent, so a hidden subtree yields
        // no matches by default.
        if (child->objectName() == name && (!visibleOnly || child->isVisible()))
            found.append(child);
        found.append(findAllNamed(child, name, visibleOnly));
    }
    return found;
}

inline QQuickItem* findNamed(QQuickItem* root, const QString& name) {
    const QList<QQuickItem*> found = findAllNamed(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

// The shared views loaded offscreen under a theme of their own.
class ViewsQml : public ::testing::Test {
protected:
    void SetUp() override {
        shell::Theme::setAppInstance(&theme);
        shell::LayoutState::setAppInstance(&layout);
    }
    void TearDown() override {
        shell::Theme::setAppInstance(nullptr);
        shell::LayoutState::setAppInstance(nullptr);
    }
    // Anything in the window, popups included.
    [[nodiscard]] QQuickItem* inWindow(const QString& name) {
        return findNamed(qml.window().contentItem(), name);
    }
    void click(QQuickItem* item, QPointF at = {-1, -1}) {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(item);
        // `at` is in the item's own coordinates; a negative x selects its centre.
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&qml.window(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
        qml.settle();
    }

    // Members are destroyed in reverse order, so `qml` has to stay last: its scene goes before the
    // theme and layout.
    shell::Theme theme{nullptr};
    shell::LayoutState layout{nullptr};
    QmlFixture qml;
};

} // namespace norvane::test
