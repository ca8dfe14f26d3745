/*
 * Runs the about page's actions and passes on the developer mode flag. The flag is not stored
 * here: setDeveloperMode writes it to the container, and the listener signals a change whoever
 * made it. Work that waits runs in detached coroutines, which hold their own copies of the prompts
 * and actions because the page may go first. A prompt or action left empty ends its step quietly.
 */
#include "screens/settings/about_page_state.h"

#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"
#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"

#include <QPointer>
#include <QRandomGenerator>

namespace norvane::screens::settings {

namespace {

QCoro::Task<> openAfterAsking(SettingsPrompts prompts, AboutPageState::Actions actions) {
    // All three are checked up front, so the user is not asked about a link that could not be
    // opened afterwards.
    if (!actions.projectPage || !prompts.confirmLink || !actions.openUrl)
        co_return;
    auto reading = actions.projectPage();
    const QString address = co_await std::move(reading);
    if (address.isEmpty())
        co_return;
    auto asking = prompts.confirmLink(address);
    if (!co_await std::move(asking))
        co_return;
    auto opening = actions.openUrl(address);
    co_await std::move(opening);
}

// The page goes before the scope: once it is gone, the answer is not acted on.
QCoro::Task<> clearAfterAsking(QPointer<AboutPageState> page, foundation::ContainerScope& scope,
                               SettingsPrompts prompts, DataResetOperations operations) {
    if (!prompts.ask)
        co_return;
    auto asking = prompts.ask(l10n::AppTexts::placeholder()->resetTip());
    // The page is tested after the answer arrives, since it may be destroyed while the question is
    // open. Past this point the reset no longer depends on the page, but the scope must outlive
    // it.
    if (!co_await std::move(asking) || !page)
        co_return;
    auto resetting = resetToDefaultConfiguration(scope, std::move(operations));
    co_await std::move(resetting);
}

} // namespace

QString projectPageSetting() {
    return QStringLiteral(NORVANE_PROJECT_PAGE);
}

QString generateTestLogText() {
    static const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QRandomGenerator random(QRandomGenerator::system()->generate());
    // bounded(181) gives 0 to 180, hence 20 to 200 characters.
    const int length = 20 + int(random.bounded(181));
    QString out;
    out.reserve(length);
    // The largest ideograph draw is 20901, and 0x4E00 + 20901 is 0x9FA5. That lies below the
    // surrogate range, so each draw fits one QChar.
    for (int i = 0; i < length; ++i)
        out += random.bounded(2) == 1 ? alphabet[random.bounded(int(alphabet.size()))]
                                      : QChar(char16_t(0x4E00 + random.bounded(20902)));
    return out;
}

AboutPageState::AboutPageState(foundation::ContainerScope& scope, SettingsPrompts prompts,
                               Actions actions, foundation::Clock& clock, QObject* parent)
    : QObject(parent), m_scope(scope), m_prompts(std::move(prompts)), m_actions(std::move(actions)),
      m_taps(clock, [this] { enableDeveloperMode(); }),
      m_watch(scope.listen(app::appSettingProvider,
                           [this](const auto& previous, const foundation::AppSettingProps& next) {
                               // The provider holds the other app settings too, so a change that
                               // leaves the flag alone sends no signal. Without a previous value
                               // there is nothing to compare, and the signal goes out.
                               if (!previous || previous->developerMode != next.developerMode)
                                   Q_EMIT developerModeChanged();
                           })) {}

bool AboutPageState::developerMode() const {
    return m_scope.read(app::appSettingProvider).developerMode;
}

void AboutPageState::setDeveloperMode(bool on) {
    // The function receives the current settings and changes one field, so the others keep their
    // values.
    m_scope.update(app::appSettingProvider, [on](foundation::AppSettingProps props) {
        props.developerMode = on;
        return props;
    });
}

void AboutPageState::enableDeveloperMode() {
    // The flag is written before the message is shown, and it is written even when there is no
    // message prompt.
    setDeveloperMode(true);
    if (m_prompts.message)
        m_prompts.message(l10n::AppTexts::placeholder()->developerModeEnableTip());
}

void AboutPageState::checkForUpdates() {
    if (m_actions.checkForUpdates)
        foundation::runDetached(m_actions.checkForUpdates(), QStringLiteral("checkForUpdates"));
}

void AboutPageState::openProjectPage() {
    foundation::runDetached(openAfterAsking(m_prompts, m_actions),
                            QStringLiteral("openProjectPage"));
}

void AboutPageState::messageTest() {
    if (m_prompts.message)
        m_prompts.message(l10n::AppTexts::placeholder()->messageTestTip());
}

void AboutPageState::logsTest() {
    QList<core::Log> logs;
    logs.reserve(1000);
    // The lines are numbered [0] to [999], so their order can be checked in the log, and they go
    // to addLogs as one batch.
    for (int n = 0; n < 1000; ++n)
        logs.append(core::Log::app(u'[' + QString::number(n) + u']' + generateTestLogText()));
    app::addLogs(m_scope, std::move(logs));
}

void AboutPageState::clearData() {
    foundation::runDetached(clearAfterAsking(this, m_scope, m_prompts, m_actions.dataReset),
                            QStringLiteral("clearData"));
}

} // namespace norvane::screens::settings
