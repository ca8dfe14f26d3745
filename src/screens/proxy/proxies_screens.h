#pragma once

#include "screens/proxy/providers_page_state.h"
#include "screens/proxy/proxies_page_state.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::screens {

// Where QML finds the proxies and providers pages' states when a page opens them (the home
// node selector pushes the proxies page, its menu opens the providers): the ones the app's
// root registered in the page registry, else previews over a scope of their own (shots, tests).
class ProxiesScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(ProxiesScreens)
    Q_PROPERTY(norvane::screens::ProxiesPageState* proxies READ proxies CONSTANT)
    Q_PROPERTY(norvane::screens::ProvidersPageState* providers READ providers CONSTANT)

public:
    explicit ProxiesScreens(QObject* parent = nullptr);
    ~ProxiesScreens() override;

    static ProxiesScreens* create(QQmlEngine* engine, QJSEngine* js);
    // The page names the states are registered under.
    static QString proxiesPage() { return QStringLiteral("ProxiesPage"); }
    static QString providersPage() { return QStringLiteral("ProvidersPage"); }

    [[nodiscard]] ProxiesPageState* proxies();
    [[nodiscard]] ProvidersPageState* providers();

    // Pushes the proxies page over the view of `context` (the home node selector's switch),
    // with the floating delay test when asked.
    Q_INVOKABLE void open(QQuickItem* context, bool delayTestButton);

    // The preview's content: `nodes` nodes spread over `groups` groups, some measured, and two
    // providers; `list` chooses the list layout with every group unfolded.
    Q_INVOKABLE void loadPreview(int nodes, int groups, bool list);

private:
    struct Preview;
    Preview& preview();
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::screens
