#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace norvane::shell {

// The objects of a JSON array; anything else (bad text, an object, a scalar) gives an empty
// list. Elements that are not objects are left out.
[[nodiscard]] QList<nlohmann::ordered_json> parseJsonObjectList(const QString& text);

// The platform's side of opening a link outside the app.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    [[nodiscard]] virtual bool canOpen(const QUrl& url) = 0;
    virtual QCoro::Task<bool> open(const QUrl& url) = 0;

    // QDesktopServices on this platform.
    [[nodiscard]] static UrlOpener& system();
};

// Links that may leave the app: http, https and mailto.
[[nodiscard]] bool isAllowedLinkScheme(const QUrl& url);

// Opens the address in the external browser when the platform can; otherwise does nothing and
// reports nothing. Only http, https and mailto links leave the app.
QCoro::Task<> openInExternalBrowser(QString text, UrlOpener& opener = UrlOpener::system());
// The same, telling whether the platform opened it.
QCoro::Task<bool> openedInExternalBrowser(QString text, UrlOpener& opener = UrlOpener::system());

} // namespace norvane::shell
