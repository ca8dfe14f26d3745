/*
 * Builds the rows of the settings pages as plain data, tied to the stored settings by closures. A
 * Field pairs a getter with a setter; small makers such as dnsField and networkField produce one
 * from a member pointer, and the row builders wrap it in read and write closures that convert
 * between the field's type and QVariant. The section functions then list the rows in the order
 * they are shown. Nothing here keeps state: reading and storing happen later, when a closure is
 * called with a ContainerScope.
 */
#include "screens/settings/settings_rows.h"

#include "app/state/settings_providers.h"
#include "l10n/text_choosers.h"
#include "screens/settings/settings_edits.h"
#include "shell/dialogs/dialog_forms.h"

#include <QStringList>
#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>

namespace norvane::screens::settings {

namespace {

using app::appSettingProvider;
using app::networkSettingProvider;
using app::overrideDnsProvider;
using app::patchTolvekConfigProvider;
using core::Dns;
using core::FallbackFilter;
using core::TolvekConfig;
using core::Tun;
using foundation::NetworkProps;
using l10n::AppTexts;
using Texts = QString (AppTexts::*)() const;
using TextMap = foundation::OrderedMap<QString, QString>;

// One field of a record: how a row reads it and stores a new value of it.
template <typename T> struct Field {
    std::function<T(ContainerScope&)> get;
    // Takes the new value by value, so a setter can move it into the record.
    std::function<void(ContainerScope&, T)> set;
};

// A member of a part of the record a container holds; `part` picks the part out of the record.
template <typename R, typename Part, typename P, typename M>
Field<M> fieldOf(const foundation::ValueProvider<R>& provider, Part part, M P::*member) {
    // The closures keep a reference to the provider, not a copy, so it must outlive every row
    // built from it; pass a named provider, not a temporary. For dnsField(&Dns::listen), part
    // yields patch.dns, so get returns patch.dns.listen and set assigns that same place.
    return {[&provider, part, member](ContainerScope& scope) {
                const R record = scope.get(provider).value();
                return part(record).*member;
            },
            [&provider, part, member](ContainerScope& scope, M value) {
                // The callback moves value out through a reference to this closure's parameter, so
                // it relies on editRecord running it once and before returning.
                editRecord(scope, provider,
                           [&](R& record) { part(record).*member = std::move(value); });
            }};
}

// Any part picker must be generic and return a reference, because fieldOf calls it on a const
// record to read and on a mutable one to write. A returned copy would not carry the write back to
// the record.
constexpr auto whole = [](auto& record) -> auto& {
    return record;
};

template <typename M> Field<M> patchField(M TolvekConfig::*member) {
    return fieldOf(patchTolvekConfigProvider, whole, member);
}
template <typename M> Field<M> dnsField(M Dns::*member) {
    return fieldOf(
        patchTolvekConfigProvider, [](auto& patch) -> auto& { return patch.dns; }, member);
}
// The filter sits two levels down: filterField(&FallbackFilter::geoip) reads and writes
// patch.dns.fallbackFilter.geoip, so an edit here goes to the same record as the other DNS fields.
template <typename M> Field<M> filterField(M FallbackFilter::*member) {
    return fieldOf(
        patchTolvekConfigProvider, [](auto& patch) -> auto& { return patch.dns.fallbackFilter; },
        member);
}
template <typename M> Field<M> tunField(M Tun::*member) {
    return fieldOf(
        patchTolvekConfigProvider, [](auto& patch) -> auto& { return patch.tun; }, member);
}
template <typename M> Field<M> networkField(M NetworkProps::*member) {
    return fieldOf(networkSettingProvider, whole, member);
}

// This provider holds the bool itself and not a record with members, so the setter replaces the
// whole value with scope.set instead of going through editRecord.
Field<bool> overrideDnsField() {
    return {[](ContainerScope& scope) { return scope.get(overrideDnsProvider).value(); },
            [](ContainerScope& scope, bool value) { scope.set(overrideDnsProvider, value); }};
}

Field<QString> testUrlField() {
    return {[](ContainerScope& scope) { return scope.get(appSettingProvider).value().testUrl; },
            [](ContainerScope& scope, QString value) {
                editRecord(scope, appSettingProvider,
                           [&](foundation::AppSettingProps& app) { app.testUrl = value; });
            }};
}

// The member pointer is resolved against the texts passed at each call, so a title follows a
// language change without rebuilding the row. The getter must not be null, as calling through a
// null member pointer is undefined.
RowText text(Texts getter) {
    return [getter](const AppTexts& texts) { return (texts.*getter)(); };
}
// A title that is the same in every language.
RowText fixed(const char* title) {
    // The text is converted once and kept in the closure. fromLatin1 takes each byte as one
    // character, so a UTF-8 title beyond ASCII would come out garbled.
    return [title = QString::fromLatin1(title)](const AppTexts&) { return title; };
}
// The value is ignored, so the description stays the same whatever the field holds. As with text,
// the getter must not be null; the row builders test an optional subtitle before calling this.
std::function<QString(const AppTexts&, const QVariant&)> described(Texts getter) {
    return [getter](const AppTexts& texts, const QVariant&) { return (texts.*getter)(); };
}
// The subtitle is the value as it stands.
std::function<QString(const AppTexts&, const QVariant&)> showsValue() {
    return [](const AppTexts&, const QVariant& value) { return value.toString(); };
}

// The behaviour stays at its default, toggle. A null subtitle leaves row.subtitle unset, which the
// model reports as an empty text.
SettingsRow toggleRow(QString key, QString icon, RowText title, Texts subtitle, Field<bool> field) {
    SettingsRow row;
    row.key = std::move(key);
    row.icon = std::move(icon);
    row.title = std::move(title);
    if (subtitle)
        row.subtitle = described(subtitle);
    row.read = [get = field.get](ContainerScope& scope) { return QVariant(get(scope)); };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        // Without this test toBool would turn a null value into false and switch the setting off.
        if (!value.isNull())
            set(scope, value.toBool());
    };
    return row;
}

// A switch over a two-valued choice: on is `on`, off is `off`.
template <typename E>
SettingsRow switchRow(QString key, QString icon, Texts title, Texts subtitle, Field<E> field, E on,
                      E off) {
    // Any value other than `on` reads as off, and switching off stores `off` whatever was there
    // before. For findProcessMode, a stored always reads as true, and writing false stores
    // FindProcessMode::off. If the enumeration had a third member, it would show as off and stay
    // stored until the switch is used.
    return toggleRow(std::move(key), std::move(icon), text(title), subtitle,
                     {[get = field.get, on](ContainerScope& scope) { return get(scope) == on; },
                      [set = field.set, on, off](ContainerScope& scope, bool value) {
                          set(scope, value ? on : off);
                      }});
}

// Chooses a member of the enumeration; each labelled with its member name in every language.
template <typename E>
SettingsRow optionsRow(QString key, RowText title, Field<E> field, QString icon = {}) {
    // The value travels as a word: read turns the enumerator into text, the choice dialog gives
    // one of the texts back, and write parses that text into the enumerator again.
    SettingsRow row;
    row.key = std::move(key);
    row.behaviour = RowBehaviour::options;
    row.icon = std::move(icon);
    row.title = std::move(title);
    row.subtitle = showsValue();
    // Boost.Describe supplies the enumerators at compile time, in the order of the enumeration's
    // description. A new member is offered only once it is listed in that description.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
        [&](auto member) { row.choices.append(QString::fromLatin1(member.name)); });
    row.choiceLabel = [](const AppTexts&, const QVariant& choice) { return choice.toString(); };
    row.read = [get = field.get](ContainerScope& scope) {
        // A string_view need not end in a null character, so its size goes along with its data.
        const std::string_view word = foundation::enumWord(get(scope), true);
        return QVariant(QString::fromLatin1(word.data(), qsizetype(word.size())));
    };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        if (value.isNull())
            return;
        // A word that matches no member leaves the field unchanged. The flag must stay equal to
        // the one passed to enumWord in read, so that a word read from the row can be parsed back.
        if (const auto member = foundation::enumFromWord<E>(value.toString().toStdString(), true))
            set(scope, *member);
    };
    return row;
}

// A text entry whose only check is that the text is not empty; the subtitle shows the text.
SettingsRow textRow(QString key, Texts title, Field<QString> field) {
    SettingsRow row;
    row.key = std::move(key);
    row.behaviour = RowBehaviour::input;
    row.title = text(title);
    row.subtitle = showsValue();
    // The title getter is captured as well, so that the error helper receives the field's name in
    // the language of the texts given to the check.
    row.check = [title](const AppTexts& texts, const QString& entered) {
        return requiredTextError(texts, entered, (texts.*title)());
    };
    row.read = [get = field.get](ContainerScope& scope) { return QVariant(get(scope)); };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        // In Qt 6 a QVariant holding an empty text is not null, so this test stops only a missing
        // answer. Whether the text is acceptable is decided by check, a separate step.
        if (!value.isNull())
            set(scope, value.toString());
    };
    return row;
}

// The list passes through QVariant as a QStringList, so its order and duplicates are kept in both
// directions. An empty list is a real answer and clears the field, while a null value leaves it as
// it is.
SettingsRow listRow(QString key, RowText title, Texts subtitle, Field<QList<QString>> field) {
    SettingsRow row;
    row.key = std::move(key);
    row.behaviour = RowBehaviour::list;
    row.title = std::move(title);
    if (subtitle)
        row.subtitle = described(subtitle);
    row.read = [get = field.get](ContainerScope& scope) {
        return QVariant(QStringList(get(scope)));
    };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        if (!value.isNull())
            set(scope, value.toStringList());
    };
    return row;
}

SettingsRow mapRow(QString key, RowText title, Texts subtitle, Field<TextMap> field,
                   QString icon = {}) {
    SettingsRow row;
    row.key = std::move(key);
    row.behaviour = RowBehaviour::map;
    row.icon = std::move(icon);
    row.title = std::move(title);
    if (subtitle)
        row.subtitle = described(subtitle);
    row.read = [get = field.get](ContainerScope& scope) {
        shell::editor::MapEntries entries;
        // The entries follow the map's own iteration order, which the editor therefore receives.
        for (const auto& [key, value] : get(scope))
            entries.append({key, value});
        // entriesTo here and entriesFrom in write are a pair; changing the shape of the list on
        // one side only would break saving.
        return QVariant(shell::MapEditorModel::entriesTo(entries));
    };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        if (value.isNull())
            return;
        // The map is rebuilt from nothing and not merged into the stored one, so an entry deleted
        // in the editor also disappears from the field, and an empty list clears it.
        TextMap map;
        for (const auto& [key, entry] : shell::MapEditorModel::entriesFrom(value.toList()))
            map.insert(key, entry);
        set(scope, std::move(map));
    };
    return row;
}

SettingsRow logLevelRow() {
    return optionsRow("logLevel", text(&AppTexts::logLevel), patchField(&TolvekConfig::logLevel),
                      QStringLiteral("info_outline"));
}

// "Default" is the empty text, so that a dialog closed without a choice (null) keeps the
// current User-Agent instead of clearing it.
SettingsRow userAgentRow() {
    SettingsRow row;
    row.key = QStringLiteral("globalUa");
    row.behaviour = RowBehaviour::options;
    row.icon = QStringLiteral("computer");
    row.title = fixed("UA");
    // One closure labels both the subtitle and the choices, so the current value reads the same on
    // the row and in the dialog. Empty text is turned back into nullopt before the label is looked
    // up.
    const auto label = [](const AppTexts& texts, const QVariant& value) {
        const QString agent = value.toString();
        return l10n::userAgentLabel(texts, agent.isEmpty() ? std::nullopt : std::optional(agent));
    };
    row.subtitle = label;
    row.choiceLabel = label;
    // This is a null QString, but the QVariant around it is not null in Qt 6. Picking it therefore
    // passes the null test in write and stores nullopt, while any other choice stores its own
    // text.
    row.choices.append(QString());
    for (const QString& agent : userAgentChoices())
        row.choices.append(agent);
    const Field<std::optional<QString>> field = patchField(&TolvekConfig::globalUa);
    // An unset User-Agent reads as empty text, which equals the first choice, so the dialog can
    // find the current value among its choices.
    row.read = [get = field.get](ContainerScope& scope) {
        return QVariant(get(scope).value_or(QString()));
    };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        if (value.isNull())
            return;
        const QString agent = value.toString();
        set(scope, agent.isEmpty() ? std::nullopt : std::optional(agent));
    };
    return row;
}

SettingsRow keepAliveRow() {
    SettingsRow row;
    row.key = QStringLiteral("keepAliveInterval");
    row.behaviour = RowBehaviour::input;
    row.icon = QStringLiteral("timer");
    row.title = text(&AppTexts::keepAliveIntervalDesc);
    // The value is already text here, because read formats the number: 30 arrives as "30" and is
    // shown as "30", a space and the word for seconds.
    row.subtitle = [](const AppTexts& texts, const QVariant& value) {
        return value.toString() + u' ' + texts.seconds();
    };
    row.check = keepAliveIntervalError;
    // Taken from a default-constructed config, so a changed default reaches the Reset button
    // without an edit here.
    row.resetText = QString::number(TolvekConfig{}.keepAliveInterval);
    row.suffix = text(&AppTexts::seconds);
    const Field<qint64> field = patchField(&TolvekConfig::keepAliveInterval);
    row.read = [get = field.get](ContainerScope& scope) {
        return QVariant(QString::number(get(scope)));
    };
    row.write = [set = field.set](ContainerScope& scope, const QVariant& value) {
        // The flag becomes true only when the entire text is a number that fits 64 bits. "45"
        // stores 45, while "", "4.5" and "45s" fail to parse and leave the field alone.
        bool whole = false;
        const qint64 seconds = value.toString().toLongLong(&whole);
        if (!value.isNull() && whole)
            set(scope, seconds);
    };
    return row;
}

SettingsRow testUrlRow() {
    // Key, title, read and write come from the plain text row; the check assigned below takes the
    // place of the required-text check, so it has to cover empty input too.
    SettingsRow row = textRow(QStringLiteral("testUrl"), &AppTexts::testUrl, testUrlField());
    row.icon = QStringLiteral("timeline");
    row.check = testUrlError;
    row.resetText = foundation::AppSettingProps{}.testUrl;
    return row;
}

// Shows the mixed port; a tap opens the ports form, which stores the five ports itself.
SettingsRow portsRow() {
    SettingsRow row;
    row.key = QStringLiteral("ports");
    row.behaviour = RowBehaviour::action;
    row.icon = QStringLiteral("adjust");
    row.title = text(&AppTexts::port);
    row.subtitle = showsValue();
    // Only the getter of the field is kept. The row has no write closure, and
    // SettingsRowsModel::write skips such rows, so a value sent for "ports" changes nothing.
    row.read = [get = patchField(&TolvekConfig::mixedPort).get](ContainerScope& scope) {
        return QVariant(QString::number(get(scope)));
    };
    return row;
}

} // namespace

QList<SettingsGroup> settingsGroups() {
    // The last value of each group is resettable: the general page goes without the reset action,
    // while network and DNS carry it.
    return {{QStringLiteral("general"), QStringLiteral("build"), text(&AppTexts::general),
             text(&AppTexts::generalDesc), false},
            {QStringLiteral("network"), QStringLiteral("vpn_key"), text(&AppTexts::network),
             text(&AppTexts::networkDesc), true},
            {QStringLiteral("dns"), QStringLiteral("dns"), fixed("DNS"), text(&AppTexts::dnsDesc),
             true}};
}

QList<SettingsSection> generalSections() {
    using core::ExternalControllerStatus;
    using core::FindProcessMode;
    using core::GeodataLoader;
    // The empty braces give the section an empty RowText, which the model reports as an empty
    // title. In the switchRow entries the last two arguments are the on value and then the off
    // value; swapping them compiles but inverts the switch. For geodataLoader, on stores
    // memconservative and off stores standard.
    return {
        {{},
         {logLevelRow(), userAgentRow(), keepAliveRow(), testUrlRow(), portsRow(),
          mapRow("hosts", fixed("Hosts"), &AppTexts::hostsDesc, patchField(&TolvekConfig::hosts),
                 QStringLiteral("view_list")),
          toggleRow("ipv6", QStringLiteral("water"), fixed("IPv6"), &AppTexts::ipv6Desc,
                    patchField(&TolvekConfig::ipv6)),
          toggleRow("allowLan", QStringLiteral("device_hub"), text(&AppTexts::allowLan),
                    &AppTexts::allowLanDesc, patchField(&TolvekConfig::allowLan)),
          toggleRow("unifiedDelay", QStringLiteral("compress"), text(&AppTexts::unifiedDelay),
                    &AppTexts::unifiedDelayDesc, patchField(&TolvekConfig::unifiedDelay)),
          switchRow("findProcessMode", QStringLiteral("polymer"), &AppTexts::findProcessMode,
                    &AppTexts::findProcessModeDesc, patchField(&TolvekConfig::findProcessMode),
                    FindProcessMode::always, FindProcessMode::off),
          toggleRow("tcpConcurrent", QStringLiteral("double_arrow"), text(&AppTexts::tcpConcurrent),
                    &AppTexts::tcpConcurrentDesc, patchField(&TolvekConfig::tcpConcurrent)),
          switchRow("geodataLoader", QStringLiteral("memory"), &AppTexts::geodataLoader,
                    &AppTexts::geodataLoaderDesc, patchField(&TolvekConfig::geodataLoader),
                    GeodataLoader::memconservative, GeodataLoader::standard),
          switchRow("externalController", QStringLiteral("api"), &AppTexts::externalController,
                    &AppTexts::externalControllerDesc,
                    patchField(&TolvekConfig::externalController), ExternalControllerStatus::open,
                    ExternalControllerStatus::close)}}};
}

QList<SettingsSection> dnsSections() {
    // The override switch writes its own provider, while the rows below it write the config patch.
    // Some keys differ from the member they store: "status" is Dns::enable, "dnsMode" is
    // Dns::enhancedMode and "proxyNameserver" is Dns::proxyServerNameserver. "dnsIpv6" likewise
    // stores Dns::ipv6, a different field from the config's own ipv6 on the general page.
    return {
        {{},
         {toggleRow("overrideDns", {}, text(&AppTexts::overrideDns), &AppTexts::overrideDnsDesc,
                    overrideDnsField())}},
        {text(&AppTexts::options),
         {toggleRow("status", {}, text(&AppTexts::status), &AppTexts::statusDesc,
                    dnsField(&Dns::enable)),
          textRow("listen", &AppTexts::listen, dnsField(&Dns::listen)),
          toggleRow("useHosts", {}, text(&AppTexts::useHosts), nullptr, dnsField(&Dns::useHosts)),
          toggleRow("useSystemHosts", {}, text(&AppTexts::useSystemHosts), nullptr,
                    dnsField(&Dns::useSystemHosts)),
          toggleRow("dnsIpv6", {}, fixed("IPv6"), nullptr, dnsField(&Dns::ipv6)),
          toggleRow("respectRules", {}, text(&AppTexts::respectRules), &AppTexts::respectRulesDesc,
                    dnsField(&Dns::respectRules)),
          toggleRow("preferH3", {}, fixed("PreferH3"), &AppTexts::preferH3Desc,
                    dnsField(&Dns::preferH3)),
          optionsRow("dnsMode", text(&AppTexts::dnsMode), dnsField(&Dns::enhancedMode)),
          textRow("fakeIpRange", &AppTexts::fakeipRange, dnsField(&Dns::fakeIpRange)),
          listRow("fakeIpFilter", text(&AppTexts::fakeipFilter), nullptr,
                  dnsField(&Dns::fakeIpFilter)),
          listRow("defaultNameserver", text(&AppTexts::defaultNameserver),
                  &AppTexts::defaultNameserverDesc, dnsField(&Dns::defaultNameserver)),
          mapRow("nameserverPolicy", text(&AppTexts::nameserverPolicy),
                 &AppTexts::nameserverPolicyDesc, dnsField(&Dns::nameserverPolicy)),
          listRow("nameserver", text(&AppTexts::nameserver), &AppTexts::nameserverDesc,
                  dnsField(&Dns::nameserver)),
          listRow("fallback", text(&AppTexts::fallback), &AppTexts::fallbackDesc,
                  dnsField(&Dns::fallback)),
          listRow("proxyNameserver", text(&AppTexts::proxyNameserver),
                  &AppTexts::proxyNameserverDesc, dnsField(&Dns::proxyServerNameserver))}},
        {text(&AppTexts::fallbackFilter),
         {toggleRow("geoip", {}, fixed("Geoip"), nullptr, filterField(&FallbackFilter::geoip)),
          textRow("geoipCode", &AppTexts::geoipCode, filterField(&FallbackFilter::geoipCode)),
          listRow("geosite", fixed("Geosite"), nullptr, filterField(&FallbackFilter::geosite)),
          listRow("ipcidr", text(&AppTexts::ipcidr), nullptr, filterField(&FallbackFilter::ipcidr)),
          listRow("domain", text(&AppTexts::domain), nullptr,
                  filterField(&FallbackFilter::domain))}}};
}

QList<SettingsSection> networkSections() {
    // This page spans two records: "tun" and "stackMode" edit the config patch through tunField,
    // and the other rows edit the network settings. Code that resets or compares the page has to
    // cover both.
    return {
        {text(&AppTexts::system),
         {toggleRow("systemProxy", {}, text(&AppTexts::systemProxy), &AppTexts::systemProxyDesc,
                    networkField(&NetworkProps::systemProxy)),
          listRow("bypassDomain", text(&AppTexts::bypassDomain), &AppTexts::bypassDomainDesc,
                  networkField(&NetworkProps::bypassDomain))}},
        {text(&AppTexts::options),
         {toggleRow("tun", {}, text(&AppTexts::tun), &AppTexts::tunDesc, tunField(&Tun::enable)),
          toggleRow("autoSetSystemDns", {}, text(&AppTexts::autoSetSystemDns), nullptr,
                    networkField(&NetworkProps::autoSetSystemDns)),
          optionsRow("stackMode", text(&AppTexts::stackMode), tunField(&Tun::stack))}}};
}

QList<SettingsSection> applicationSections() {
    using foundation::AppSettingProps;
    // Accepts only bool members, which suits a page made of switches. A setting of another type
    // needs its own fieldOf call and a matching row builder.
    const auto app = [](bool AppSettingProps::*member) {
        return fieldOf(appSettingProvider, whole, member);
    };
    // A null title makes an empty std::function, just as the empty braces do in the other section
    // lists. Two keys here differ from their members: "tabAnimation" stores isAnimateToPage and
    // "autoCloseConnections" stores closeConnections.
    return {
        {nullptr,
         {toggleRow("minimizeOnExit", {}, text(&AppTexts::minimizeOnExit),
                    &AppTexts::minimizeOnExitDesc, app(&AppSettingProps::minimizeOnExit)),
          toggleRow("autoLaunch", {}, text(&AppTexts::autoLaunch), &AppTexts::autoLaunchDesc,
                    app(&AppSettingProps::autoLaunch)),
          toggleRow("silentLaunch", {}, text(&AppTexts::silentLaunch), &AppTexts::silentLaunchDesc,
                    app(&AppSettingProps::silentLaunch)),
          toggleRow("autoRun", {}, text(&AppTexts::autoRun), &AppTexts::autoRunDesc,
                    app(&AppSettingProps::autoRun)),
          toggleRow("tabAnimation", {}, text(&AppTexts::tabAnimation), &AppTexts::tabAnimationDesc,
                    app(&AppSettingProps::isAnimateToPage)),
          toggleRow("autoCloseConnections", {}, text(&AppTexts::autoCloseConnections),
                    &AppTexts::autoCloseConnectionsDesc, app(&AppSettingProps::closeConnections)),
          toggleRow("onlyStatisticsProxy", {}, text(&AppTexts::onlyStatisticsProxy),
                    &AppTexts::onlyStatisticsProxyDesc,
                    app(&AppSettingProps::onlyStatisticsProxy))}}};
}

QList<SettingsSection> iconConfigurationSections() {
    // The record is the proxies' style and not the config patch; whole passes it on as it is, so
    // an edit replaces only its iconMap. With a null subtitle the row shows its title alone.
    return {{nullptr,
             {mapRow("iconMap", text(&AppTexts::iconConfiguration), nullptr,
                     fieldOf(app::proxiesStyleSettingProvider, whole,
                             &foundation::ProxiesStyle::iconMap))}}};
}

} // namespace norvane::screens::settings
