#pragma once

#include "foundation/async/clock.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace norvane::test {

// Loads a QML snippet importing Norvane.Shell into an offscreen window.
class QmlFixture {
public:
    QmlFixture() {
        m_engine.addImportPath(QStringLiteral(NORVANE_BINARY_DIR "/qml"));
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }
    // The page's images stay in the image cache after the page; the renderer frees their
    // textures in the frame after the cache lets them go, and a window closed before that frame
    // leaves them behind. So: the page (with what its Loaders delete later), the cache, a frame.
    ~QmlFixture() {
        unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window.releaseResources();
        m_window.grabWindow();
    }
    QmlFixture(const QmlFixture&) = delete;
    QmlFixture& operator=(const QmlFixture&) = delete;

    QQuickItem* load(const QByteArray& source, QSizeF size = {800, 600}) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Norvane.Shell\n" +
                              source,
                          QUrl::fromLocalFile(QStringLiteral("/norvane-test/Test.qml")));
        QObject* object = component.create();
        if (!object) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        m_root.reset(object);
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item) {
            m_window.resize(size.toSize());
            item->setParentItem(m_window.contentItem());
            item->setSize(size);
            m_window.show();
        }
        settle();
        return item;
    }

    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The item of that object name in the window's visual tree.
    QQuickItem* item(const QString& name) { return findItem(m_window.contentItem(), name); }
    static QQuickItem* findItem(QQuickItem* item, const QString& name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findItem(child, name))
                return found;
        return nullptr;
    }

    // Lays out what layouts would place at the next frame, so that a click lands where the
    // user sees the item.
    void polish() { polish(m_window.contentItem()); }
    static void polish(QQuickItem* item) {
        item->ensurePolished();
        for (QQuickItem* child : item->childItems())
            polish(child);
    }

    // Every item of that object name below `item` (a list's delegates), top to bottom.
    static QList<QQuickItem*> findAll(QQuickItem* item, const QString& name) {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
            if (at->objectName() == name)
                found << at;
            for (QQuickItem* child : at->childItems())
                collect(child);
        };
        if (item)
            collect(item);
        std::stable_sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y();
        });
        return found;
    }

    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
        settle();
    }

    // Drags the item's centre by `dy` in small mouse steps, as a hand scrolls a list.
    void drag(QQuickItem* item, int dy) { drag(item, QPoint(0, dy)); }
    // The same in any direction (a swipe: dx).
    void drag(QQuickItem* item, QPoint by) {
        ASSERT_TRUE(item);
        const QPoint start =
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(&m_window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&m_window, start + by * step / 10);
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, start + by);
        settle();
    }

    // Destroys the loaded root now, before what its bindings read goes.
    void unload() {
        m_root.reset();
        settle();
    }

    QQmlEngine& engine() { return m_engine; }
    QQuickWindow& window() { return m_window; }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QObject> m_root;
};

} // namespace norvane::test
