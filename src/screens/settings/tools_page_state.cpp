/*
 * Backs the tools page: it builds the states of the pages opened from there and exposes developer
 * mode, open logs and the language from the app settings. The getters keep no copy of these
 * settings; a listener emits appSettingsChanged when one of the three fields changes, and QML
 * reads them again. The notice and the core restart are callbacks from Actions, which may be
 * unset, and run through launch. The language choice and the compact switcher each have a list of
 * their own.
 */
#include "screens/settings/tools_page_state.h"

#include "app/state/settings_providers.h"
#include "l10n/current_texts.h"
#include "l10n/text_choosers.h"

namespace norvane::screens::settings {

namespace {

// The empty entry stands for the default language. This list is separate from switcherLanguages(),
// so a language added to one does not appear in the other.
const QStringList languageChoices{QString(), QStringLiteral("en"), QStringLiteral("ja"),
                                  QStringLiteral("ru"), QStringLiteral("zh_CN")};

QString languageLabel(const l10n::AppTexts& texts, const QString& locale) {
    // An empty choice is passed on as no locale instead of being parsed as a locale name.
    return l10n::localeLabel(texts,
                             locale.isEmpty() ? std::nullopt : l10n::localeFromString(locale));
}

// Takes the actions by value, so the callbacks live in the coroutine frame while the notice is
// open. With no notice to show, nothing is asked and the app is not closed.
QCoro::Task<> disclaimerOrQuit(ToolsPageState::Actions actions) {
    if (!actions.showDisclaimer)
        co_return;
    auto asking = actions.showDisclaimer();
    if (co_await std::move(asking))
        co_return;
    if (actions.closeApp) {
        auto closing = actions.closeApp();
        co_await std::move(closing);
    }
}

} // namespace

const QList<SwitcherLanguage>& switcherLanguages() {
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    // Each name is written in its own language and does not depend on the current texts.
    static const QList<SwitcherLanguage> languages{{QStringLiteral("zh_CN"), QStringLiteral("中文"),
                                                    QStringLiteral("🇨🇳"), QStringLiteral("中")},
                                                   {QStringLiteral("en"), QStringLiteral("English"),
                                                    QStringLiteral("🇺🇸"), QStringLiteral("EN")},
                                                   {QStringLiteral("ja"), QStringLiteral("日本語"),
                                                    QStringLiteral("🇯🇵"), QStringLiteral("日")},
                                                   {QStringLiteral("ru"), QStringLiteral("Русский"),
                                                    QStringLiteral("🇷🇺"), QStringLiteral("RU")}};
    return languages;
}

int switcherIndex(const std::optional<QString>& locale) {
    const QList<SwitcherLanguage>& languages = switcherLanguages();
    // Without a locale the loop does not run. "ja" gives 2; "de", which is not listed, gives 0
    // just as "zh_CN" does, so 0 does not tell which language is stored.
    for (qsizetype i = 0; locale && i < languages.size(); ++i)
        if (languages[i].code == *locale)
            return int(i);
    return 0;
}

// Members are built in declaration order. The about page takes m_actions.about because the actions
// parameter has been moved from by then, so m_actions must stay declared before m_about. m_watch
// is declared last, so the subscription is destroyed before the page states.
ToolsPageState::ToolsPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                               SettingsPrompts prompts, Actions actions, foundation::Clock& clock,
                               QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_prompts(prompts),
      m_actions(std::move(actions)),
      m_application(scope, guard, {applicationSections(), nullptr, {}, {}}),
      m_icons(scope, guard, {iconConfigurationSections(), nullptr, {}, {}}),
      m_hotKeys(scope, prompts), m_theme(scope, prompts),
      m_about(scope, prompts, m_actions.about, clock),
      m_watch(scope.listen(app::appSettingProvider,
                           [this](const auto& previous, const foundation::AppSettingProps& next) {
                               // The test for a missing previous value comes first, as the others
                               // dereference it; such a call counts as a change.
                               if (!previous || previous->developerMode != next.developerMode ||
                                   previous->openLogs != next.openLogs ||
                                   previous->locale != next.locale)
                                   Q_EMIT appSettingsChanged();
                           })) {
    // The language labels are translated, so they must be read again when the texts change, even
    // if the stored settings did not.
    connect(&l10n::CurrentTexts::instance(), &l10n::CurrentTexts::changed, this,
            &ToolsPageState::appSettingsChanged);
}

bool ToolsPageState::developerMode() const {
    return m_scope.read(app::appSettingProvider).developerMode;
}

bool ToolsPageState::openLogs() const {
    return m_scope.read(app::appSettingProvider).openLogs;
}

QString ToolsPageState::locale() const {
    return m_scope.read(app::appSettingProvider).locale.value_or(QString());
}

QString ToolsPageState::languageName() const {
    return languageLabel(*l10n::AppTexts::placeholder(), locale());
}

QVariantList ToolsPageState::languages() const {
    const auto texts = l10n::AppTexts::placeholder();
    QVariantList out;
    for (const QString& choice : languageChoices)
        out.append(QVariantMap{{QStringLiteral("value"), choice},
                               {QStringLiteral("label"), languageLabel(*texts, choice)}});
    return out;
}

QVariantList ToolsPageState::switcherLanguageList() const {
    QVariantList out;
    for (const SwitcherLanguage& language : switcherLanguages())
        out.append(QVariantMap{{QStringLiteral("code"), language.code},
                               {QStringLiteral("name"), language.name},
                               {QStringLiteral("flag"), language.flag},
                               {QStringLiteral("short"), language.shortName}});
    return out;
}

int ToolsPageState::currentSwitcherIndex() const {
    return switcherIndex(m_scope.read(app::appSettingProvider).locale);
}

void ToolsPageState::setLocale(const QString& locale) {
    m_scope.update(app::appSettingProvider, [&](foundation::AppSettingProps props) {
        // The default language is stored as none, not as an empty string; locale() turns none back
        // into an empty string for QML.
        props.locale = locale.isEmpty() ? std::nullopt : std::optional<QString>(locale);
        return props;
    });
}

void ToolsPageState::showDisclaimer() {
    // The lambda holds its own copy of the actions, so the task does not reach into the page for
    // them.
    launch<void>(
        [actions = m_actions] { return disclaimerOrQuit(actions); },
        {.title = QStringLiteral("showDisclaimer"), .failure = shell::FailureSurface::none});
}

void ToolsPageState::restartCore() {
    if (!m_actions.restartCore)
        return;
    launch<void>(m_actions.restartCore,
                 {.title = QStringLiteral("restartCore"), .failure = shell::FailureSurface::none},
                 [success = m_prompts.success](bool restarted) {
                     // The message appears only when the run reports true and a success prompt is
                     // set. The prompt is captured by value, so this callback does not need the
                     // page.
                     if (restarted && success)
                         success(QStringLiteral("核心已重启"));
                 });
}

} // namespace norvane::screens::settings
