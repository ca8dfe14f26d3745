#pragma once

// moc cannot parse the standard <concepts> header that the completer pulls in.
#ifndef Q_MOC_RUN
#include "foundation/async/completer.h"
#endif

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::shell {

// One modal route (a dialog, a sheet or a page) from its push to its end. It ends once: with
// the value its content pops, or with nothing when it is dismissed (barrier, back key, a
// close button, the view going away).
class DialogRoute final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pushed by Dialogs")
    Q_DISABLE_COPY_MOVE(DialogRoute)
    // "dialog", "sideSheet", "bottomSheet" or "page".
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    Q_PROPERTY(bool ended READ isFinished NOTIFY finished)

public:
    DialogRoute(QString kind, bool dismissible, QObject* parent = nullptr);
    ~DialogRoute() override;

    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] bool dismissible() const { return m_dismissible; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] const std::optional<QVariant>& value() const { return m_value; }

    // The content's result; later calls change nothing.
    Q_INVOKABLE void pop(const QVariant& value = {});
    Q_INVOKABLE void dismiss();

    // The value popped, none when dismissed.
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> result() const { return m_done.wait(); }

Q_SIGNALS:
    // hasValue is false when the route was dismissed.
    void finished(const QVariant& value, bool hasValue);

private:
    void finish(std::optional<QVariant> value);

    QString m_kind;
    bool m_dismissible;
    bool m_finished = false;
    std::optional<QVariant> m_value;
    foundation::Completer<std::optional<QVariant>> m_done;
};

} // namespace norvane::shell
