#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::screens::settings {

// How the settings screens ask and tell the user; the root and the preview give the shell's
// dialogs, tests give fakes.
struct SettingsPrompts {
    // The tip dialog with Cancel and Confirm: true only for Confirm.
    std::function<QCoro::Task<bool>(QString message)> ask;
    // The tip dialog with its one button; completes when it closes.
    std::function<QCoro::Task<>(QString message)> tell;
    // The transient message.
    std::function<void(QString message)> message;
    // The success toast.
    std::function<void(QString message)> success;
    // The tip dialog titled "External link" with the address and Go: true only for Go.
    std::function<QCoro::Task<bool>(QString address)> confirmLink;
};

// Over the shell's Dialogs, message layer and toast.
[[nodiscard]] SettingsPrompts shellPrompts();

} // namespace norvane::screens::settings
