/*
 * Parses JSON lists without throwing and opens links through a replaceable UrlOpener. Both browser
 * functions share one path: openInExternalBrowser() awaits openedInExternalBrowser() and drops its
 * answer.
 */
#include "shell/util/shell_utils.h"

#include <QDesktopServices>

namespace norvane::shell {

QList<nlohmann::ordered_json> parseJsonObjectList(const QString& text) {
    // With exceptions turned off, bad text gives a discarded value, which is tested below.
    const auto doc = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    QList<nlohmann::ordered_json> out;
    if (doc.is_discarded() || !doc.is_array())
        return out;
    for (const auto& element : doc) {
        if (element.is_object())
            out.append(element);
    }
    return out;
}

namespace {
class DesktopUrlOpener final : public UrlOpener {
public:
    // Checks only the form of the address; whether an application takes it is known only from the
    // result of open().
    bool canOpen(const QUrl& url) override { return url.isValid() && !url.scheme().isEmpty(); }
    QCoro::Task<bool> open(const QUrl& url) override { co_return QDesktopServices::openUrl(url); }
};
} // namespace

UrlOpener& UrlOpener::system() {
    // Lives until the process exits, so tasks may hold the reference across a suspension.
    static DesktopUrlOpener opener;
    return opener;
}

bool isAllowedLinkScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || scheme == u"http" || scheme == u"mailto";
}

QCoro::Task<> openInExternalBrowser(QString text, UrlOpener& opener) {
    auto opening = openedInExternalBrowser(std::move(text), opener);
    co_await std::move(opening);
}

QCoro::Task<bool> openedInExternalBrowser(QString text, UrlOpener& opener) {
    const QUrl url(text, QUrl::StrictMode);
    // The scheme is tested before the opener is asked, so a file: address gives false without
    // reaching the platform.
    if (!url.isValid() || !isAllowedLinkScheme(url) || !opener.canOpen(url))
        co_return false;
    auto opening = opener.open(url);
    co_return co_await std::move(opening);
}

} // namespace norvane::shell
