#pragma once

#include "foundation/async/clock.h"

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// Under 600 wide the toast spans the window less 16 on each side; from 600 it is 300 wide at
// the bottom left.
[[nodiscard]] QMarginsF toastMargins(qreal windowWidth);

// The floating toasts at the bottom of the window, shown from anywhere by the root's toast
// layer. A new toast replaces the one showing at once; each shows for 1.5 s. Without a live
// layer a toast is dropped silently.
class GlobalToast final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(GlobalToast)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // "success", "error" or "plain".
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(qreal marginLeft READ marginLeft NOTIFY changed)
    Q_PROPERTY(qreal marginRight READ marginRight NOTIFY changed)
    Q_PROPERTY(qreal marginBottom READ marginBottom NOTIFY changed)
    Q_PROPERTY(QColor successColor READ successColor CONSTANT)

public:
    static constexpr foundation::Micros duration = std::chrono::milliseconds(1500);

    // No default constructor, so that QML goes through create().
    explicit GlobalToast(QObject* parent);
    ~GlobalToast() override;

    static GlobalToast* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(GlobalToast* toast);
    // The app's instance, else a process-wide one.
    [[nodiscard]] static GlobalToast& instance();

    // The toast layer of the root view; the window width is read from it.
    Q_INVOKABLE void attach(QQuickItem* layer);
    Q_INVOKABLE void detach(QQuickItem* layer);

    Q_INVOKABLE void showSuccess(const QString& message);
    // Shown as "❌ " and the message.
    Q_INVOKABLE void showError(const QString& message);
    Q_INVOKABLE void showFloatingToast(const QString& message);
    Q_INVOKABLE void hide();

    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] qreal marginLeft() const { return m_margins.left(); }
    [[nodiscard]] qreal marginRight() const { return m_margins.right(); }
    [[nodiscard]] qreal marginBottom() const { return m_margins.bottom(); }
    [[nodiscard]] static QColor successColor() { return QColor::fromRgb(67, 160, 71); }

Q_SIGNALS:
    void changed();

private:
    void show(const QString& kind, const QString& text);

    QPointer<QQuickItem> m_layer;
    bool m_showing = false;
    QString m_text;
    QString m_kind;
    QMarginsF m_margins;
    foundation::TimerHandle m_timer;
};

} // namespace norvane::shell
