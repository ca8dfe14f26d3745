#pragma once

#include "shell/state/shell_state.h"

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace norvane::shell {

// A back interceptor: while enabled it takes the back request before the router does and asks
// its onPop (a function answering true to let the page go). It never pops by itself: when the
// answer is true the request goes on to the router.
class BackGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(BackGuard)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QJSValue onPop READ onPop WRITE setOnPop NOTIFY onPopChanged)

public:
    explicit BackGuard(QObject* parent = nullptr);
    ~BackGuard() override;

    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] QJSValue onPop() const { return m_onPop; }
    void setOnPop(const QJSValue& onPop);

    // The app's back request: the newest enabled guard answers. True when it kept the page
    // (the request ends here); false when there is none or it let the page go.
    static bool interceptBack();

Q_SIGNALS:
    void enabledChanged();
    void onPopChanged();

private:
    bool m_enabled = true;
    QJSValue m_onPop;
};

// While one exists (from the frame after its creation to the frame after its end), the app's
// back-block flag is set. Two alive at once share the flag; the first one to go clears it.
class BackBlockMarker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(BackBlockMarker)

public:
    explicit BackBlockMarker(QObject* parent = nullptr);
    ~BackBlockMarker() override;

    // Where the flag goes (in the app, backBlockProvider); none: nowhere.
    static void setSlot(std::optional<StateSlot<bool>> slot);
};

} // namespace norvane::shell
