#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QLocalServer;

namespace norvane::system {

// The links the system opens with the app, as a stream. A link that arrives before anyone
// listens (the one that launched the app) is kept for the first listener.
//
// Where they come from: on macOS the system hands a running app its links as file-open events
// (QFileOpenEvent). Elsewhere a link starts a second process with the link as its argument;
// that process finds the instance lock taken, forwards the link over a local socket in the
// user's private runtime directory and ends, and the running instance reads it here.
class LinkSource final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkSource)
public:
    // The most a forwarded link may be.
    static constexpr qint64 maxLinkBytes = 64 * 1024;

    explicit LinkSource(QObject* parent = nullptr);
    ~LinkSource() override;

    // The source of this platform; the process's own link argument counts as its first link.
    [[nodiscard]] static std::unique_ptr<LinkSource>
    createForPlatform(const QStringList& arguments);

    // Takes the file-open events of the application that carry a URL.
    void watchFileOpenEvents();
    // Accepts links from later instances of this user at `socketPath` (a stale socket left by a
    // crash is replaced: the caller holds the instance lock). False when it cannot listen.
    bool listenForInstances(const QString& socketPath);

    // Hands a link to the listener, or keeps it until there is one.
    void deliver(const QUrl& link);
    // The links kept so far; from now on links go out only through `linkOpened`.
    [[nodiscard]] QList<QUrl> takePending();

    [[nodiscard]] static QString defaultSocketPath();
    // The first argument (after the program) that reads as a link: a URL with a scheme and a
    // host that is not a local file.
    [[nodiscard]] static std::optional<QUrl> linkArgument(const QStringList& arguments);
    // Sends the link to the running instance; false when none answered in time.
    static bool forwardToRunningInstance(const QUrl& link,
                                         const QString& socketPath = defaultSocketPath(),
                                         int timeoutMs = 2000);

Q_SIGNALS:
    void linkOpened(const QUrl& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void acceptInstance();

    QPointer<QLocalServer> m_server;
    QList<QUrl> m_pending;
    bool m_taken = false;
};

} // namespace norvane::system
