#pragma once

#include "foundation/state/container_scope.h"
#include "l10n/app_texts.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The rows of the settings pages as data: what each shows and which one field it writes. A
// row's value is read from its record's container, so a binding on it follows that field.
namespace norvane::screens::settings {

using foundation::ContainerScope;

// What a tap on the row does; the QML row draws the matching control.
enum class RowBehaviour {
    toggle,  // a switch; the value is a bool
    input,   // a text-entry dialog; the value is the text
    options, // a choice dialog; the value is one of `choices`
    list,    // the list editor page; the value is a list of texts
    map,     // the map editor page; the value is a list of {key, value}
    action,  // runs the page's action named by the key (the ports form)
};

using RowText = std::function<QString(const l10n::AppTexts&)>;

struct SettingsRow {
    // Unique on its page; also the row's object name in QML.
    QString key;
    RowBehaviour behaviour = RowBehaviour::toggle;
    // The icon font's ligature of the leading icon; empty for none.
    QString icon;
    RowText title;
    // The subtitle, which may show the value; none for rows without one.
    std::function<QString(const l10n::AppTexts&, const QVariant&)> subtitle;
    // The value of the row's own field.
    std::function<QVariant(ContainerScope&)> read;
    // Stores what the row's control gave, as one field of one record. A null value (a dialog
    // closed without an answer) stores nothing.
    std::function<void(ContainerScope&, const QVariant&)> write;

    // Text entries: the check (none when accepted), the text the Reset button offers and the
    // suffix after the field.
    std::function<std::optional<QString>(const l10n::AppTexts&, const QString&)> check;
    std::optional<QString> resetText;
    RowText suffix;

    // Choices: the values offered, in order, and how each is labelled.
    QVariantList choices;
    std::function<QString(const l10n::AppTexts&, const QVariant&)> choiceLabel;
};

struct SettingsSection {
    // None for rows outside any section.
    RowText title;
    QList<SettingsRow> rows;
};

// The three groups of the basic configuration, in order: general, network, DNS.
struct SettingsGroup {
    QString key;
    QString icon;
    RowText title;
    RowText subtitle;
    // Whether the group's page carries the reset action.
    bool resettable = false;
};
[[nodiscard]] QList<SettingsGroup> settingsGroups();

[[nodiscard]] QList<SettingsSection> generalSections();
[[nodiscard]] QList<SettingsSection> dnsSections();
[[nodiscard]] QList<SettingsSection> networkSections();
// The switches of how the app itself behaves, one field of the app settings each.
[[nodiscard]] QList<SettingsSection> applicationSections();
// The proxies' icons by name pattern: one map row ("iconMap").
[[nodiscard]] QList<SettingsSection> iconConfigurationSections();

} // namespace norvane::screens::settings
