#pragma once

#include "l10n/app_locale.h"
#include "l10n/app_texts.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace norvane::l10n {

// The start-up screen's line for a stage, by the stage's member name ("paths", "window", ...).
[[nodiscard]] QString bootstrapStageText(const AppTexts& texts, QStringView stage);
// A language choice: "Default" for none, else the language's name in the current language.
[[nodiscard]] QString localeLabel(const AppTexts& texts, const std::optional<Locale>& locale);
// A colour-scheme variant by member name: the text of "<variant>Scheme", or that key itself.
[[nodiscard]] QString schemeVariantLabel(QStringView variant);
// A user-agent choice: "Default" for none, else the text itself.
[[nodiscard]] QString userAgentLabel(const AppTexts& texts, const std::optional<QString>& agent);

// A plan's traffic allowance in GB: "2.0TB" from 1024 GB up, else "100GB".
[[nodiscard]] QString formatTrafficGigabytes(double gigabytes);
// A plan's speed limit in Mbps ("100Mbps"), or "Unlimited" when it has none.
[[nodiscard]] QString planSpeedText(const AppTexts& texts, std::optional<qint64> speedLimit);
// A plan's traffic allowance, or "Unlimited" for 0.
[[nodiscard]] QString planTrafficText(const AppTexts& texts, qint64 transferEnableGigabytes);

// Form validators: none when the value is accepted, else the message shown under the field.
// No value and the empty text are alike; lengths count UTF-16 code units.
using Validation = std::optional<QString>;
[[nodiscard]] Validation validateNewPassword(const AppTexts& texts,
                                             const std::optional<QString>& value);
[[nodiscard]] Validation validateVerificationCode(const AppTexts& texts,
                                                  const std::optional<QString>& value);
[[nodiscard]] Validation validateEmailCode(const AppTexts& texts,
                                           const std::optional<QString>& value);
[[nodiscard]] Validation validateLoginPassword(const AppTexts& texts,
                                               const std::optional<QString>& value);
// A required field: "<label> cannot be empty" when empty, the label read when validating.
[[nodiscard]] std::function<Validation(const std::optional<QString>&)>
requiredFieldValidator(const AppTexts& texts, QString (AppTexts::*label)() const);

} // namespace norvane::l10n
