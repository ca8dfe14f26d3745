#pragma once

#include "shell/dialogs/dialogs.h"
#include "shell/layout/layout_state.h"
#include "shell/theme/theme.h"

#include "shell/qml_fixture.h"
#include "support/task_driver.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace norvane::test {

// A root view that the dialogs push over, in an offscreen window of the given size, with the
// shell's singletons of its own.
class DialogQml : public ::testing::Test {
protected:
    void SetUp() override {
        shell::Theme::setAppInstance(&theme);
        shell::LayoutState::setAppInstance(&layout);
        shell::Dialogs::setAppInstance(&dialogs);
    }
    void TearDown() override {
        qml.window().close();
        shell::Dialogs::setAppInstance(nullptr);
        shell::LayoutState::setAppInstance(nullptr);
        shell::Theme::setAppInstance(nullptr);
    }

    // The snippet goes inside the root, which attaches itself as the root navigator; `imports`
    // go before it (a screen module's).
    QQuickItem* load(const QByteArray& inner, QSizeF size = {800, 600},
                     const QByteArray& imports = {}) {
        layout.setViewSize(size.width(), size.height());
        QQuickItem* root = qml.load(imports +
                                        "\nimport Norvane.L10n\nItem {\n id: root\n"
                                        " Component.onCompleted: Dialogs.attach(root)\n" +
                                        inner + "\n}",
                                    size);
        qml.settle();
        return root;
    }

    // By object name, through the visual tree (the overlay's barrier has no QObject parent).
    QQuickItem* overlayItem(const char* name) const {
        auto& window = const_cast<DialogQml*>(this)->qml.window();
        return findItem(window.contentItem(), QString::fromLatin1(name));
    }
    static QQuickItem* findItem(QQuickItem* item, const QString& name) {
        return QmlFixture::findItem(item, name);
    }
    QObject* topView() const {
        const auto routes = dialogs.routes();
        return routes.isEmpty() ? nullptr : routes.last()->parent();
    }
    // Waits for the route's opening to end.
    bool opened() {
        return waitUntil([&] {
            QObject* view = topView();
            return view && view->property("opened").toBool();
        });
    }
    bool allClosed() {
        return waitUntil([&] { return dialogs.openRoutes() == 0 && !overlayItem("routeContent"); });
    }

    void click(QQuickItem* item) { qml.click(item); }
    void clickAt(QPoint point) {
        QTest::mouseClick(&qml.window(), Qt::LeftButton, {}, point);
        qml.settle();
    }
    void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(&qml.window(), c.toLatin1());
        qml.settle();
    }
    void key(Qt::Key key) {
        QTest::keyClick(&qml.window(), key);
        qml.settle();
    }

    shell::Theme theme{nullptr};
    shell::LayoutState layout{nullptr};
    shell::Dialogs dialogs{nullptr};
    QmlFixture qml;
};

} // namespace norvane::test
