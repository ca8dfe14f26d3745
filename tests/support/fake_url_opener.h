#pragma once

#include "shell/util/shell_utils.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

namespace norvane::test {

// Stands in for the platform's link opener: records what was opened. By default it can open
// any scheme, so a test sees the app's own filtering; openable narrows that.
class FakeUrlOpener final : public shell::UrlOpener {
public:
    bool able = true;
    QStringList openable; // schemes it can open; empty: any
    bool throws = false;  // canOpen throws, as a platform call that fails
    bool openResult = true;
    QList<QUrl> opened;

    bool canOpen(const QUrl& url) override {
        if (throws)
            throw std::runtime_error("url opener gone");
        return able && (openable.isEmpty() || openable.contains(url.scheme()));
    }
    QCoro::Task<bool> open(const QUrl& url) override {
        opened.append(url);
        co_return openResult;
    }
};

} // namespace norvane::test
