#include "screens/settings/ports_form.h"

namespace norvane::screens::settings {

namespace {

constexpr qint64 core::TolvekConfig::*portMembers[kPortFieldCount] = {
    &core::TolvekConfig::mixedPort, &core::TolvekConfig::port, &core::TolvekConfig::socksPort,
    &core::TolvekConfig::redirPort, &core::TolvekConfig::tproxyPort};

std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

PortTexts portTextsOf(const core::TolvekConfig& patch) {
    PortTexts ports;
    for (int i = 0; i < kPortFieldCount; ++i)
        ports[i] = QString::number(patch.*portMembers[i]);
    return ports;
}

QString portLabel(const l10n::AppTexts& texts, PortField field) {
    switch (field) {
    case PortField::mixedPort:
        return texts.mixedPort();
    case PortField::port:
        return texts.port();
    case PortField::socksPort:
        return texts.socksPort();
    case PortField::redirPort:
        return texts.redirPort();
    case PortField::tproxyPort:
        return texts.tproxyPort();
    }
    return {};
}

std::optional<QString> portFieldError(const l10n::AppTexts& texts, const PortTexts& ports,
                                      PortField field) {
    const int index = static_cast<int>(field);
    const QString& text = ports[index];
    const QString label = portLabel(texts, field);
    if (text.isEmpty())
        return texts.emptyTip(label);
    const std::optional<qint64> value = wholeNumber(text);
    if (!value)
        return texts.numberTip(label);
    if (*value < kLowestPort || *value > kHighestPort)
        return texts.portTip(label);
    for (int other = 0; other < kPortFieldCount; ++other)
        if (other != index && ports[other].trimmed() == text.trimmed())
            return texts.portConflictTip();
    return std::nullopt;
}

core::TolvekConfig withPorts(core::TolvekConfig patch, const PortTexts& ports) {
    for (int i = 0; i < kPortFieldCount; ++i)
        patch.*portMembers[i] = wholeNumber(ports[i]).value_or(0);
    return patch;
}

core::TolvekConfig withDefaultPorts(core::TolvekConfig patch) {
    const core::TolvekConfig defaults;
    for (const auto member : portMembers)
        patch.*member = defaults.*member;
    return patch;
}

} // namespace norvane::screens::settings
