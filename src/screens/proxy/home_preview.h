#pragma once

#include "screens/proxy/home_page_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace norvane::screens {

// The dashboard over a scope of its own with a sample subscription, for screenshots: a profile
// with two groups, the proxy stopped or running for 01:02:03 behind a documentation address.
class HomePreview : public QObject { // not final: QML derives from a creatable type
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(HomePreview)
    Q_PROPERTY(norvane::screens::HomePageState* state READ state CONSTANT)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)

public:
    explicit HomePreview(QObject* parent = nullptr);
    ~HomePreview() override;

    [[nodiscard]] HomePageState* state();
    [[nodiscard]] bool connected() const { return m_connected; }
    void setConnected(bool connected);

Q_SIGNALS:
    void connectedChanged();

private:
    struct Parts;
    std::unique_ptr<Parts> m;
    bool m_connected = false;
};

} // namespace norvane::screens
