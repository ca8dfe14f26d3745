/*
 * Turns the stored theme settings into what the theme page shows, and the page's taps into new
 * settings. A setter reads the current settings, changes a copy and stores it whole; the listener
 * on the provider then emits the signals that make QML read the properties again. Apart from the
 * settings, the page holds just the colour in delete mode. Deleting and resetting colours wait for
 * an answer first and work on the settings as they are by then.
 */
#include "screens/settings/theme_page_state.h"

#include "app/state/settings_providers.h"
#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"
#include "l10n/current_texts.h"

#include <QPointer>

namespace norvane::screens::settings {

namespace {

// A null or invalid variant means the no-colour entry. ARGB values need the 64-bit conversion:
// opaque blue, 0xFF0000FF, is 4278190335 and exceeds a signed 32-bit int.
std::optional<qint64> colorOf(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toLongLong();
}

// The page may be destroyed while the question is open. The QPointer is then null and the
// callback, which captures a raw this, is not run.
QCoro::Task<> afterYes(QPointer<ThemePageState> page, QCoro::Task<bool> asking,
                       std::function<void()> then) {
    const bool yes = co_await std::move(asking);
    if (yes && page)
        then();
}

} // namespace

ThemePageState::ThemePageState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                               QObject* parent)
    : QObject(parent), m_scope(scope), m_prompts(std::move(prompts)),
      m_watch(
          scope.listen(app::themeSettingProvider, [this](const std::optional<ThemeProps>& previous,
                                                         const ThemeProps& next) {
              // A change of text scale or pure black emits themeChanged alone, so the entries are
              // not rebuilt for it. A call without a previous value counts as a colour change.
              const bool colors = !previous || previous->primaryColor != next.primaryColor ||
                                  previous->primaryColors != next.primaryColors ||
                                  previous->schemeVariant != next.schemeVariant;
              Q_EMIT themeChanged();
              if (colors)
                  Q_EMIT colorsChanged();
          })) {
    // The variant labels are translated, so they must be read again when the texts change.
    connect(&l10n::CurrentTexts::instance(), &l10n::CurrentTexts::changed, this,
            &ThemePageState::colorsChanged);
}

ThemeProps ThemePageState::props() const {
    return m_scope.read(app::themeSettingProvider);
}

// Replaces the whole settings value, so next must start from a fresh props(), or other fields
// would fall back to older values.
void ThemePageState::store(const ThemeProps& next) {
    m_scope.set(app::themeSettingProvider, next);
}

QString ThemePageState::textScalePercent() const {
    return scalePercentText(props().textScale.scale);
}

QVariantList ThemePageState::entries() const {
    const ThemeProps theme = props();
    QVariantList out;
    // Comparing optionals marks the no-colour entry as selected when no colour is stored. For
    // deleting, has_value() is needed as well: outside delete mode m_deleting is empty too and
    // would match that entry.
    const auto entry = [&](std::optional<qint64> value) {
        out.append(
            QVariantMap{{QStringLiteral("value"), value ? QVariant(*value) : QVariant()},
                        {QStringLiteral("none"), !value.has_value()},
                        {QStringLiteral("color"),
                         value ? QVariant(QColor::fromRgba(QRgb(*value))) : QVariant()},
                        {QStringLiteral("selected"), theme.primaryColor == value},
                        {QStringLiteral("deleting"), value.has_value() && m_deleting == value}});
    };
    entry(std::nullopt);
    for (qint64 color : theme.primaryColors)
        entry(color);
    return out;
}

QString ThemePageState::variantLabel() const {
    return settings::variantLabel(props().schemeVariant);
}

QVariantList ThemePageState::variants() const {
    QVariantList out;
    for (ColorSchemeVariant v : schemeVariants())
        out.append(QVariantMap{{QStringLiteral("value"), int(v)},
                               {QStringLiteral("label"), settings::variantLabel(v)}});
    return out;
}

void ThemePageState::setThemeMode(int mode) {
    ThemeProps next = props();
    next.themeMode = foundation::AppThemeMode(mode);
    store(next);
}

void ThemePageState::setPureBlack(bool on) {
    ThemeProps next = props();
    next.pureBlack = on;
    store(next);
}

void ThemePageState::setTextScaleEnabled(bool on) {
    ThemeProps next = props();
    next.textScale.enable = on;
    store(next);
}

void ThemePageState::setTextScale(qreal scale) {
    ThemeProps next = props();
    // A value outside the range moves to the nearer limit: 1.5 is stored as 1.4.
    next.textScale.scale = std::clamp(double(scale), 0.8, 1.4);
    store(next);
}

void ThemePageState::setVariant(int variant) {
    ThemeProps next = props();
    next.schemeVariant = ColorSchemeVariant(variant);
    store(next);
}

void ThemePageState::select(const QVariant& value) {
    leaveDeleteMode();
    store(withSelectedColor(props(), colorOf(value)));
}

void ThemePageState::enterDeleteMode(const QVariant& value) {
    const std::optional<qint64> color = colorOf(value);
    // Pressing the marked colour again emits nothing; pressing another colour moves the mark to
    // it.
    if (!color || m_deleting == color)
        return;
    m_deleting = color;
    Q_EMIT colorsChanged();
}

void ThemePageState::leaveDeleteMode() {
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT colorsChanged();
}

bool ThemePageState::back() {
    if (!m_deleting)
        return false;
    leaveDeleteMode();
    return true;
}

void ThemePageState::addColor(const QVariant& value) {
    const std::optional<qint64> color = colorOf(value);
    if (!color)
        return;
    // Adding does not select the colour. An empty result means it is already listed, and the user
    // is told so if a message prompt is set.
    if (const auto next = withAddedColor(props(), *color)) {
        store(*next);
        return;
    }
    const auto texts = l10n::AppTexts::placeholder();
    if (m_prompts.message)
        m_prompts.message(texts->existsTip(texts->colorSchemes()));
}

void ThemePageState::deleteColor() {
    if (!m_deleting || !m_prompts.ask)
        return;
    // Copied before asking, since delete mode may end or move to another colour while the question
    // is open.
    const qint64 color = *m_deleting;
    const auto texts = l10n::AppTexts::placeholder();
    foundation::runDetached(afterYes(this, m_prompts.ask(texts->deleteTip(texts->colorSchemes())),
                                     [this, color] {
                                         store(withoutColor(props(), color));
                                         leaveDeleteMode();
                                     }),
                            QStringLiteral("deleteColor"));
}

void ThemePageState::resetColors() {
    if (!m_prompts.ask)
        return;
    // The settings are read inside the callback, after the answer, so a text scale or theme mode
    // changed in the meantime is kept.
    foundation::runDetached(afterYes(this, m_prompts.ask(l10n::AppTexts::placeholder()->resetTip()),
                                     [this] { store(withDefaultColors(props())); }),
                            QStringLiteral("resetColors"));
}

} // namespace norvane::screens::settings
