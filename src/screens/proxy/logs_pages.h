#pragma once

#include "screens/proxy/logs_page_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::screens {

// Where the logs page gets its state: a fresh one for each opening (keywords, search and
// following start anew), made by the app's root, else over a scope of its own (shots, tests).
class LogsPages final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(LogsPages)

public:
    // Makes a state for one opening of the page.
    using Factory = std::function<std::unique_ptr<LogsPageState>()>;

    explicit LogsPages(QObject* parent = nullptr);
    ~LogsPages() override;

    static LogsPages* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppFactory(Factory factory);

    // The page's state; it goes once `owner` has gone (deferred, so that no binding of the
    // closing page reads a state already destroyed).
    Q_INVOKABLE norvane::screens::LogsPageState* open(QObject* owner);

private:
    struct Preview;
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::screens
