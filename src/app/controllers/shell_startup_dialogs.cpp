#include "app/controllers/shell_startup_dialogs.h"

#include "app/controllers/app_controller.h"
#include "foundation/async/task_util.h"
#include "l10n/app_texts.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/app_shell.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

namespace norvane::app {

namespace {

std::shared_ptr<l10n::AppTexts> texts() {
    return l10n::AppTexts::placeholder();
}

// A component of the app's or the shell's module, made in the engine of the dialogs' root.
QQmlComponent* componentFor(const QByteArray& source) {
    QQuickItem* root = shell::Dialogs::instance().root();
    QQmlEngine* engine = root ? qmlEngine(root) : nullptr;
    if (!engine)
        return nullptr;
    auto* component = new QQmlComponent(engine, root);
    component->setData(source, QUrl());
    return component;
}

} // namespace

QCoro::Task<bool> ShellStartupDialogs::confirmClearCache() {
    auto asking = shell::Dialogs::instance().tipDialog(texts()->cacheCorrupt(), texts()->tip());
    co_return (co_await std::move(asking)).value_or(false);
}

QCoro::Task<DisclaimerAnswer> ShellStartupDialogs::showDisclaimer() {
    // With no window to show it in, no one can agree: asking again would only spin.
    const QQuickItem* root = shell::Dialogs::instance().root();
    QQmlComponent* component = root && root->window()
                                   ? componentFor("import Norvane.App\nDisclaimerDialog {}\n")
                                   : nullptr;
    if (!component)
        co_return DisclaimerAnswer::declined;
    auto asking = shell::Dialogs::instance().commonDialog(component, {}, nullptr, false);
    const std::optional<QVariant> answer = co_await std::move(asking);
    component->deleteLater();
    if (!answer)
        co_return DisclaimerAnswer::dismissed;
    co_return answer->toBool() ? DisclaimerAnswer::agreed : DisclaimerAnswer::declined;
}

void ShellStartupDialogs::showLocalStateReset(QStringList setAside) {
    const auto t = texts();
    foundation::runDetached(shell::Dialogs::instance().tipDialog(
                                t->localStateReset(setAside.join(QStringLiteral(", "))), t->tip()),
                            QStringLiteral("LocalStateResetDialog"));
}

void UpdateLinkOpener::openUpdate() {
    const QString target = m_url.value_or(QString());
    if (QUrl(target).scheme() != u"https")
        return;
    foundation::runDetached(shell::openInExternalBrowser(target, m_opener),
                            QStringLiteral("UpdateCheckDialog.open"));
}

void ShellStartupDialogs::showUpdate(UpdateCheckState state, bool dismissible) {
    QQmlComponent* component = componentFor("import Norvane.App\nUpdateCheckDialog {}\n");
    if (!component)
        return;
    auto* updater = new UpdateLinkOpener(m_opener, state.updateUrl, component);
    const QVariantMap properties{
        {QStringLiteral("forced"), state.forceUpdate},
        {QStringLiteral("latestVersion"), state.latestVersion.value_or(QString())},
        {QStringLiteral("currentVersion"), state.currentVersion.value_or(QString())},
        {QStringLiteral("releaseNotes"), state.releaseNotes.value_or(QString())},
        {QStringLiteral("updater"), QVariant::fromValue(static_cast<QObject*>(updater))}};
    auto show = [](QQmlComponent* component, QVariantMap properties,
                   bool dismissible) -> QCoro::Task<> {
        auto asking =
            shell::Dialogs::instance().commonDialog(component, properties, nullptr, dismissible);
        (void)co_await std::move(asking);
        component->deleteLater();
    };
    foundation::runDetached(show(component, properties, dismissible),
                            QStringLiteral("UpdateCheckDialog"));
}

QString ShellProfileLinkUi::confirmMessage(const QString& url, const QColor& primary) {
    const auto t = texts();
    return t->doYouWantToPass().toHtmlEscaped() + QStringLiteral(" <u><font color=\"") +
           primary.name() + QStringLiteral("\">") + url.toHtmlEscaped() +
           QStringLiteral("</font></u> ") + (t->create() + t->profile()).toHtmlEscaped();
}

QCoro::Task<bool> ShellProfileLinkUi::confirmInstall(QString title, QString url) {
    const QColor primary = m_primary ? m_primary() : QColor(Qt::blue);
    auto asking = shell::Dialogs::instance().tipDialog(confirmMessage(url, primary), title);
    co_return (co_await std::move(asking)).value_or(false);
}

void ShellProfileLinkUi::popToFirstPage() {
    shell::AppRouter* router = m_shell ? m_shell->router() : nullptr;
    while (router && router->canPop())
        router->pop();
}

QCoro::Task<bool> ShellProfileLinkUi::runWithLoading(std::function<QCoro::Task<>()> action,
                                                     QString title) {
    const std::shared_ptr<AppController> controller = m_controller.lock();
    if (!controller)
        co_return false;
    auto running =
        controller->safeRun(std::move(action), {.title = std::move(title), .holdLoading = true});
    co_return co_await std::move(running);
}

} // namespace norvane::app
