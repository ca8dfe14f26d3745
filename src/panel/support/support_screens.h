#pragma once

#include "foundation/async/clock.h"
#include "panel/support/notice_api.h"
#include "panel/support/notice_html.h"
#include "panel/support/online_support.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace norvane::panel {

// Where a notice image's local copy comes from (the app's image cache with its https rule and
// size cap); a failure leaves the image out.
using NoticeImageLoader = std::function<QCoro::Task<QString>(QUrl)>;

// The one-line notice strip: the title at index modulo the count, rotated every 4 s while it has
// two or more notices. The strip is hidden while loading or without notices.
class NoticeStripState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root or the preview")
    Q_DISABLE_COPY_MOVE(NoticeStripState)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    static constexpr foundation::Micros rotationPeriod = std::chrono::seconds(4);

    NoticeStripState(foundation::ContainerScope& scope, std::shared_ptr<NoticesNotifier> notifier,
                     foundation::Clock& clock = foundation::Clock::current(),
                     QObject* parent = nullptr);
    ~NoticeStripState() override;

    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int count() const { return int(notices().size()); }
    [[nodiscard]] QList<DomainNotice> notices() const;

    // The strip's first frame: loads the notices.
    Q_INVOKABLE void appeared();
    // The strip left the screen: the rotation stops.
    Q_INVOKABLE void disappeared();
    // The slide-out of a tick has finished: the next title.
    Q_INVOKABLE void advance();

Q_SIGNALS:
    void changed();
    // Time to slide the title out; the page then calls advance().
    void rotate();

private:
    void restart();

    foundation::ContainerScope& m_scope;
    std::shared_ptr<NoticesNotifier> m_notifier;
    foundation::Clock& m_clock;
    foundation::Subscription m_watch;
    foundation::TimerHandle m_timer;
    int m_index = 0;
    int m_rotationCount = 0;
    bool m_shown = false;
};

// The notice dialog: one notice per page with its date and its sanitised body.
class NoticeViewerState final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the notice strip")
    Q_DISABLE_COPY_MOVE(NoticeViewerState)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)

public:
    NoticeViewerState(QList<DomainNotice> notices, int initialIndex, NoticeImageLoader images,
                      QObject* parent = nullptr);

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int count() const { return int(m_notices.size()); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] bool canGoBack() const { return m_index > 0; }
    [[nodiscard]] bool canGoForward() const { return m_index < count() - 1; }

    // The page's texts: its date line and its body as sanitised rich text.
    Q_INVOKABLE [[nodiscard]] QString dateText(int page) const;
    Q_INVOKABLE [[nodiscard]] QString bodyHtml(int page);
    // The theme's text sizes and colours: s1..s5 (pixel sizes), c1..c5 (colours).
    Q_INVOKABLE void setTheme(const QVariantMap& theme);
    // The shown page changed (buttons or swipe).
    Q_INVOKABLE void showPage(int page);

    [[nodiscard]] static NoticeTheme themeFrom(const QVariantMap& theme);

Q_SIGNALS:
    void changed();
    // A page's body changed (an image arrived, the theme changed).
    void bodiesChanged();

private:
    void fetchImages(const QList<QUrl>& urls);

    QList<DomainNotice> m_notices;
    int m_index = 0;
    NoticeImageLoader m_images;
    NoticeTheme m_theme;
    QHash<QUrl, QUrl> m_localImages;
    QSet<QUrl> m_requested;
};

// The "/support" page: the chat's state, its lines newest first, and sending.
class OnlineSupportPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(OnlineSupportPageState)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged BINDABLE bindableHasError)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged BINDABLE bindableError)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged BINDABLE bindableIsSending)
    Q_PROPERTY(norvane::shell::RowListModel* messages READ messages CONSTANT)

public:
    OnlineSupportPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                           std::shared_ptr<OnlineSupportNotifier> notifier,
                           QObject* parent = nullptr);
    ~OnlineSupportPageState() override;

    [[nodiscard]] bool isLoading() const { return m_isLoading.value(); }
    [[nodiscard]] QBindable<bool> bindableIsLoading() { return &m_isLoading; }
    [[nodiscard]] bool hasError() const { return m_hasError.value(); }
    [[nodiscard]] QBindable<bool> bindableHasError() { return &m_hasError; }
    [[nodiscard]] QString error() const { return m_error.value(); }
    [[nodiscard]] QBindable<QString> bindableError() { return &m_error; }
    [[nodiscard]] bool isSending() const { return m_isSending.value(); }
    [[nodiscard]] QBindable<bool> bindableIsSending() { return &m_isSending; }
    [[nodiscard]] shell::RowListModel* messages() { return &m_messages; }

    // The page was made: the chat starts on first use and its refresh acts while shown.
    Q_INVOKABLE void opened();
    // After the page's first frame: a failed earlier start is tried again.
    Q_INVOKABLE void appeared();
    // The page went.
    Q_INVOKABLE void closed();
    // Sends the trimmed text; false (nothing sent) when it is empty.
    Q_INVOKABLE bool send(const QString& text);

Q_SIGNALS:
    void isLoadingChanged();
    void hasErrorChanged();
    void errorChanged();
    void isSendingChanged();

private:
    std::shared_ptr<OnlineSupportNotifier> m_notifier;
    shell::KeyedListModel<ChatMessage> m_messages;
    Q_OBJECT_BINDABLE_PROPERTY(OnlineSupportPageState, bool, m_isLoading,
                               &OnlineSupportPageState::isLoadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OnlineSupportPageState, bool, m_hasError,
                               &OnlineSupportPageState::hasErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OnlineSupportPageState, QString, m_error,
                               &OnlineSupportPageState::errorChanged)
    Q_OBJECT_BINDABLE_PROPERTY(OnlineSupportPageState, bool, m_isSending,
                               &OnlineSupportPageState::isSendingChanged)
};

// Where the notice elements find their state: the strip the app's root built, else a preview
// (shots, tests); the viewer is opened over the strip's list.
class SupportScreens final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(SupportScreens)
    Q_PROPERTY(norvane::panel::NoticeStripState* strip READ strip CONSTANT)

public:
    explicit SupportScreens(QObject* parent = nullptr);
    ~SupportScreens() override;

    static SupportScreens* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(NoticeStripState* strip, NoticeImageLoader images);

    [[nodiscard]] NoticeStripState* strip();
    // A viewer over the strip's notices at the index clamped into the list; none without any.
    Q_INVOKABLE norvane::panel::NoticeViewerState* openViewer(int index);
    // Puts notices into the preview's list: a list of {title, content, createdAt (seconds)}.
    Q_INVOKABLE void preview(const QVariantList& notices);

private:
    struct Preview;
    std::unique_ptr<Preview> m_preview;
};

} // namespace norvane::panel
