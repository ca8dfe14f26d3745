#include "l10n/text_choosers.h"

#include "l10n/message_catalog.h"

namespace norvane::l10n {

using namespace Qt::StringLiterals;

namespace {

qsizetype lengthOf(const std::optional<QString>& value) {
    return value ? value->size() : 0;
}

} // namespace

QString bootstrapStageText(const AppTexts& texts, QStringView stage) {
    if (stage == u"paths")
        return texts.bootstrapStagePaths();
    if (stage == u"version")
        return texts.bootstrapStageVersion();
    if (stage == u"preferences" || stage == u"globalState")
        return texts.bootstrapStagePreferences();
    if (stage == u"window")
        return texts.bootstrapStageWindow();
    return texts.bootstrapLoading();
}

QString localeLabel(const AppTexts& texts, const std::optional<Locale>& locale) {
    if (!locale)
        return texts.defaultText();
    return lookupText(locale->toString(), std::nullopt);
}

QString schemeVariantLabel(QStringView variant) {
    return lookupText(variant.toString() + u"Scheme"_s, std::nullopt);
}

QString userAgentLabel(const AppTexts& texts, const std::optional<QString>& agent) {
    return agent ? *agent : texts.defaultText();
}

QString formatTrafficGigabytes(double gigabytes) {
    if (gigabytes >= 1024)
        return QString::number(gigabytes / 1024.0, 'f', 1) + u"TB"_s;
    return QString::number(gigabytes, 'f', 0) + u"GB"_s;
}

QString planSpeedText(const AppTexts& texts, std::optional<qint64> speedLimit) {
    return speedLimit ? QString::number(*speedLimit) + u"Mbps"_s : texts.xboardUnlimited();
}

QString planTrafficText(const AppTexts& texts, qint64 transferEnableGigabytes) {
    return transferEnableGigabytes != 0 ? formatTrafficGigabytes(transferEnableGigabytes)
                                        : texts.xboardUnlimited();
}

Validation validateNewPassword(const AppTexts& texts, const std::optional<QString>& value) {
    const qsizetype length = lengthOf(value);
    if (length == 0)
        return texts.pleaseEnterNewPassword();
    if (length < 6)
        return texts.passwordMinLength();
    return std::nullopt;
}

Validation validateVerificationCode(const AppTexts& texts, const std::optional<QString>& value) {
    const qsizetype length = lengthOf(value);
    if (length == 0)
        return texts.pleaseEnterVerificationCode();
    if (length < 4)
        return texts.pleaseEnterValidVerificationCode();
    return std::nullopt;
}

Validation validateEmailCode(const AppTexts& texts, const std::optional<QString>& value) {
    const qsizetype length = lengthOf(value);
    if (length == 0)
        return texts.pleaseEnterEmailVerificationCode();
    if (length != 6)
        return texts.verificationCode6Digits();
    return std::nullopt;
}

Validation validateLoginPassword(const AppTexts& texts, const std::optional<QString>& value) {
    if (lengthOf(value) == 0)
        return texts.xboardPassword();
    return std::nullopt;
}

std::function<Validation(const std::optional<QString>&)>
requiredFieldValidator(const AppTexts& texts, QString (AppTexts::*label)() const) {
    return [&texts, label](const std::optional<QString>& value) -> Validation {
        if (lengthOf(value) == 0)
            return texts.emptyTip((texts.*label)());
        return std::nullopt;
    };
}

} // namespace norvane::l10n
