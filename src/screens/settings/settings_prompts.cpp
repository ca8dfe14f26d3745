/*
 * Fills the settings screens' prompt callbacks with the shell's dialogs, message queue and toast;
 * questions, notices and link confirmations share tipDialog, whose optional answer is reduced to
 * what each caller needs.
 */
#include "screens/settings/settings_prompts.h"

#include "foundation/log/message_queue.h"
#include "l10n/app_texts.h"
#include "shell/dialogs/dialogs.h"
#include "shell/toast/global_toast.h"

namespace norvane::screens::settings {

namespace {

QCoro::Task<std::optional<bool>> tipDialog(QString message,
                                           std::optional<QString> title = std::nullopt,
                                           std::optional<QString> confirm = std::nullopt) {
    QPointer<shell::Dialogs> dialogs = &shell::Dialogs::instance();
    if (!dialogs)
        co_return std::nullopt;
    auto asking = dialogs->tipDialog(std::move(message), std::move(title), std::move(confirm));
    co_return co_await std::move(asking);
}

QCoro::Task<bool> askLink(QString address) {
    const auto texts = l10n::AppTexts::placeholder();
    auto asking = tipDialog(std::move(address), texts->externalLink(), texts->go());
    const std::optional<bool> answer = co_await std::move(asking);
    // An answer of nullopt compares unequal to true, so a missing answer and false both count as a
    // no.
    co_return answer == true;
}

QCoro::Task<bool> askTip(QString message) {
    auto asking = tipDialog(std::move(message));
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer == true;
}

QCoro::Task<> tellTip(QString message) {
    auto asking = tipDialog(std::move(message));
    co_await std::move(asking);
}

} // namespace

SettingsPrompts shellPrompts() {
    // The order follows the members of SettingsPrompts. ask and confirmLink share one type, as do
    // message and success, so swapping them would still compile and open the wrong prompt.
    return {askTip, tellTip, [](QString message) { foundation::showMessage(message); },
            [](QString message) { shell::GlobalToast::instance().showSuccess(message); }, askLink};
}

} // namespace norvane::screens::settings
