/*
 * Turns the notice and chat state held in the scope into objects QML can bind to. The strip and
 * the chat page follow their providers, while a viewer works on its own copy of the list taken
 * when it opens. Rotation and image loading are round trips with QML: the strip emits rotate() and
 * waits for advance(), and the viewer emits bodiesChanged() so that bodyHtml() is asked for again.
 * SupportScreens hands out the strip, either the app's or one fed by preview().
 */
#include "panel/support/support_screens.h"

#include "foundation/async/task_util.h"
#include "foundation/images/app_image_cache.h"
#include "shell/util/notice_content.h"

#include <QPointer>
#include <QQmlEngine>

namespace norvane::panel {

// ---- strip ----

NoticeStripState::NoticeStripState(foundation::ContainerScope& scope,
                                   std::shared_ptr<NoticesNotifier> notifier,
                                   foundation::Clock& clock, QObject* parent)
    : QObject(parent), m_scope(scope), m_notifier(std::move(notifier)), m_clock(clock) {
    m_watch = m_scope.listen(
        noticesProvider,
        [this](const auto&, const auto&) {
            Q_EMIT changed();
            restart();
        },
        false);
}

NoticeStripState::~NoticeStripState() {
    m_timer.cancel();
}

QList<DomainNotice> NoticeStripState::notices() const {
    return m_scope.peek(noticesProvider).notices;
}

bool NoticeStripState::shown() const {
    const NoticesState state = m_scope.peek(noticesProvider);
    return !state.isLoading && !state.notices.isEmpty();
}

QString NoticeStripState::title() const {
    const QList<DomainNotice> list = notices();
    // m_index is not reset when the list shrinks; the modulo keeps it inside, so index 4 with
    // three notices shows the one at 1.
    return list.isEmpty() ? QString() : list[m_index % list.size()].title;
}

void NoticeStripState::appeared() {
    // Set first, because restart() starts no timer while the strip is hidden. When the list
    // arrives later, the provider listener calls restart() again.
    m_shown = true;
    if (m_notifier)
        foundation::runDetached(m_notifier->load(), QStringLiteral("NoticesNotifier.load"));
    restart();
}

void NoticeStripState::disappeared() {
    m_shown = false;
    m_timer.cancel();
}

// Every rebuild restarts the period; one notice does not rotate.
void NoticeStripState::restart() {
    m_timer.cancel();
    const qsizetype n = notices().size();
    if (!m_shown || n < 2)
        return;
    m_rotationCount = int(n);
    QPointer<NoticeStripState> self(this);
    // A tick only asks for the slide-out; the index moves in advance().
    m_timer = m_clock.repeating(rotationPeriod, [self] {
        if (self && self->m_shown)
            Q_EMIT self->rotate();
    });
}

void NoticeStripState::advance() {
    if (!m_shown || m_rotationCount == 0)
        return;
    m_index = (m_index + 1) % m_rotationCount;
    Q_EMIT changed();
    // The next title gets a full period from here, not from the tick that began the slide.
    restart();
}

// ---- viewer ----

NoticeViewerState::NoticeViewerState(QList<DomainNotice> notices, int initialIndex,
                                     NoticeImageLoader images, QObject* parent)
    : QObject(parent), m_notices(std::move(notices)), m_images(std::move(images)) {
    // The empty list needs its own case, since std::clamp with an upper bound of -1 below 0 is
    // undefined. With three notices, 5 becomes 2 and -1 becomes 0.
    m_index = m_notices.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(m_notices.size()) - 1);
}

QString NoticeViewerState::title() const {
    if (m_notices.isEmpty() || m_notices[m_index].title.isEmpty())
        return QStringLiteral("无标题");
    return m_notices[m_index].title;
}

QString NoticeViewerState::counterText() const {
    return count() < 2 ? QString() : QStringLiteral("%1/%2").arg(m_index + 1).arg(count());
}

QString NoticeViewerState::dateText(int page) const {
    if (page < 0 || page >= count())
        return {};
    // The creation time is a date-time value: its standard text form, local time.
    return foundation::dateTimeText(m_notices[page].createdAt.toLocalTime());
}

// Renders with the images loaded so far and starts loads for the missing ones. Each arrival emits
// bodiesChanged(), and the next call then finds the file in m_localImages.
QString NoticeViewerState::bodyHtml(int page) {
    if (page < 0 || page >= count())
        return {};
    SanitizeOptions options;
    options.theme = m_theme;
    options.localImage = [this](const QUrl& url) -> std::optional<QUrl> {
        const auto found = m_localImages.constFind(url);
        return found == m_localImages.cend() ? std::nullopt : std::optional<QUrl>(*found);
    };
    SanitizedHtml body = renderNoticeBody(m_notices[page].content, options);
    fetchImages(body.missingImages);
    return body.html;
}

void NoticeViewerState::fetchImages(const QList<QUrl>& urls) {
    if (!m_images)
        return;
    for (const QUrl& url : urls) {
        // Entries stay after a failure, so an image is tried once per viewer, and a repeated
        // render does not load a pending one again.
        if (m_requested.contains(url))
            continue;
        m_requested.insert(url);
        // The coroutine takes all it needs as parameters, which are kept in its frame; captures
        // would die with the lambda at the end of this iteration, while a load may still be
        // waiting.
        auto fetch = [](QPointer<NoticeViewerState> self, NoticeImageLoader load,
                        QUrl url) -> QCoro::Task<> {
            QString file;
            try {
                auto loading = load(url);
                file = co_await std::move(loading);
            } catch (const std::exception&) {
                // Refused or failed: the image stays out.
                co_return;
            }
            // The viewer can be destroyed during the load, which clears the QPointer.
            if (!self || file.isEmpty())
                co_return;
            // Stored before the signal, as its handlers may call bodyHtml() at once.
            self->m_localImages.insert(url, QUrl::fromLocalFile(file));
            Q_EMIT self->bodiesChanged();
        };
        foundation::runDetached(fetch(this, m_images, url), QStringLiteral("notice image"));
    }
}

NoticeTheme NoticeViewerState::themeFrom(const QVariantMap& theme) {
    NoticeTheme out;
    // A missing, non-numeric, zero or negative size counts as not given: 14 is kept, 0 becomes
    // nullopt.
    auto size = [&](const char* key) -> std::optional<double> {
        const QVariant value = theme.value(QLatin1String(key));
        bool ok = false;
        const double n = value.toDouble(&ok);
        return ok && n > 0 ? std::optional<double>(n) : std::nullopt;
    };
    auto colour = [&](const char* key) { return theme.value(QLatin1String(key)).value<QColor>(); };
    out.s1 = size("s1");
    out.s2 = size("s2");
    out.s3 = size("s3");
    out.s4 = size("s4");
    out.s5 = size("s5");
    out.c1 = colour("c1");
    out.c2 = colour("c2");
    out.c3 = colour("c3");
    out.c4 = colour("c4");
    out.c5 = colour("c5");
    return out;
}

void NoticeViewerState::setTheme(const QVariantMap& theme) {
    m_theme = themeFrom(theme);
    Q_EMIT bodiesChanged();
}

void NoticeViewerState::showPage(int page) {
    // Out-of-range pages are ignored, which keeps m_index usable as a list position in title().
    if (page < 0 || page >= count() || page == m_index)
        return;
    m_index = page;
    Q_EMIT changed();
}

// ---- chat page ----

OnlineSupportPageState::OnlineSupportPageState(foundation::ContainerScope& scope,
                                               shell::SafeRunner& guard,
                                               std::shared_ptr<OnlineSupportNotifier> notifier,
                                               QObject* parent)
    : PageState(scope, guard, parent), m_notifier(std::move(notifier)),
      m_messages(
          [](const ChatMessage& m) { return QString::number(m.id); },
          {{"content", [](const ChatMessage& m) { return QVariant(m.content); }},
           {"fromAgent",
            [](const ChatMessage& m) { return QVariant(m.senderType == SenderType::agent); }}},
          this) {
    bindTo(m_isLoading, onlineSupportProvider,
           [](const OnlineSupportState& s) { return s.isLoading; });
    bindTo(m_hasError, onlineSupportProvider,
           [](const OnlineSupportState& s) { return s.hasError; });
    bindTo(m_error, onlineSupportProvider, [](const OnlineSupportState& s) { return s.error; });
    bindTo(m_isSending, onlineSupportProvider,
           [](const OnlineSupportState& s) { return s.isSending; });
    // Rows are keyed by the line's position in the thread, which stays the same when newer
    // messages are added at its end.
    feed(m_messages, onlineSupportProvider, [](const OnlineSupportState& s) { return s.messages; });
}

OnlineSupportPageState::~OnlineSupportPageState() {
    // The notifier is shared and may outlive this object, so its ticks must stop acting even if
    // QML never called closed().
    closed();
}

void OnlineSupportPageState::opened() {
    if (!m_notifier)
        return;
    m_notifier->setPageShown(true);
    m_notifier->attach();
}

void OnlineSupportPageState::closed() {
    if (m_notifier)
        m_notifier->setPageShown(false);
}

void OnlineSupportPageState::appeared() {
    // attach() works only once, so the retry calls initialize() directly; a failed send also sets
    // hasError and leads here.
    if (m_notifier && m_notifier->state().hasError)
        foundation::runDetached(m_notifier->initialize(),
                                QStringLiteral("OnlineSupportNotifier.initialize"));
}

bool OnlineSupportPageState::send(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_notifier)
        return false;
    foundation::runDetached(m_notifier->sendMessage(trimmed),
                            QStringLiteral("OnlineSupportNotifier.sendMessage"));
    // True means handed over, not delivered; a later failure shows in hasError and error.
    return true;
}

// ---- where QML finds them ----

namespace {
QPointer<NoticeStripState> appStrip;
NoticeImageLoader appImages;

NoticeImageLoader cachedImages() {
    return [](QUrl url) { return foundation::AppImageCache::instance().file(std::move(url)); };
}
} // namespace

// The scope is declared first because the strip refers to it and must be destroyed before it.
// Without a notifier, appeared() loads nothing.
struct SupportScreens::Preview {
    foundation::ContainerScope scope;
    NoticeStripState strip{scope, nullptr};
};

SupportScreens::SupportScreens(QObject* parent) : QObject(parent) {}

SupportScreens::~SupportScreens() = default;

SupportScreens* SupportScreens::create(QQmlEngine*, QJSEngine*) {
    return new SupportScreens(nullptr);
}

void SupportScreens::setAppInstance(NoticeStripState* strip, NoticeImageLoader images) {
    appStrip = strip;
    appImages = std::move(images);
}

NoticeStripState* SupportScreens::strip() {
    if (appStrip)
        return appStrip;
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return &m_preview->strip;
}

NoticeViewerState* SupportScreens::openViewer(int index) {
    const QList<DomainNotice> notices = strip()->notices();
    if (notices.isEmpty())
        return nullptr;
    auto* viewer =
        new NoticeViewerState(notices, index, appImages ? appImages : cachedImages(), nullptr);
    // The viewer has no parent, so the JavaScript engine's garbage collector deletes it once QML
    // drops it.
    QQmlEngine::setObjectOwnership(viewer, QQmlEngine::JavaScriptOwnership);
    return viewer;
}

void SupportScreens::preview(const QVariantList& notices) {
    // Called for its side effect: it builds the preview when the app has set no strip.
    static_cast<void>(strip());
    if (!m_preview)
        return;
    NoticesState state;
    qint64 id = 0;
    for (const QVariant& item : notices) {
        const QVariantMap map = item.toMap();
        DomainNotice notice;
        notice.id = ++id;
        notice.title = map.value(QStringLiteral("title")).toString();
        notice.content = map.value(QStringLiteral("content")).toString();
        notice.createdAt =
            QDateTime::fromSecsSinceEpoch(map.value(QStringLiteral("createdAt")).toLongLong());
        state.notices << notice;
    }
    // isLoading keeps its default of false, so a non-empty list shows at once; a missing createdAt
    // has become the start of 1970 UTC.
    m_preview->scope.set(noticesProvider, state);
}

} // namespace norvane::panel
