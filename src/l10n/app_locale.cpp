#include "l10n/app_locale.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace norvane::l10n {

using namespace Qt::StringLiterals;

namespace {

QString currentLanguageCode(const QString& code) {
    static const QHash<QString, QString> replaced{{u"iw"_s, u"he"_s},
                                                  {u"in"_s, u"id"_s},
                                                  {u"ji"_s, u"yi"_s},
                                                  {u"jw"_s, u"jv"_s},
                                                  {u"mo"_s, u"ro"_s}};
    return replaced.value(code, code);
}

QString currentRegionCode(const QString& code) {
    static const QHash<QString, QString> replaced{{u"BU"_s, u"MM"_s}, {u"DD"_s, u"DE"_s},
                                                  {u"FX"_s, u"FR"_s}, {u"TP"_s, u"TL"_s},
                                                  {u"YD"_s, u"YE"_s}, {u"ZR"_s, u"CD"_s}};
    return replaced.value(code, code);
}

bool isScript(const QString& part) {
    return part.size() == 4 && part.at(0).isLetter();
}

} // namespace

Locale::Locale(QString language, std::optional<QString> script, std::optional<QString> country)
    : m_language(currentLanguageCode(language)), m_script(std::move(script)),
      m_country(country ? std::optional(currentRegionCode(*country)) : std::nullopt) {}

QString Locale::toString() const {
    QString text = m_language;
    if (m_script && !m_script->isEmpty())
        text += u'_' + *m_script;
    if (m_country && !m_country->isEmpty())
        text += u'_' + *m_country;
    return text;
}

const QList<Locale>& supportedLocales() {
    static const QList<Locale> locales{Locale(u"en"_s), Locale(u"ja"_s), Locale(u"ru"_s),
                                       Locale(u"zh"_s, std::nullopt, u"CN"_s)};
    return locales;
}

std::optional<Locale> localeFromString(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(u'_');
    switch (parts.size()) {
    case 1:
        return Locale(parts[0]);
    case 2:
        return Locale(parts[0], std::nullopt, parts[1]);
    case 3:
        return Locale(parts[0], parts[1], parts[2]);
    default:
        return std::nullopt;
    }
}

std::optional<Locale> localeFromLanguageTag(const QString& tag) {
    QStringList parts = tag.split(QRegularExpression(u"[-_]"_s), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString language = parts.takeFirst().toLower();
    std::optional<QString> script;
    std::optional<QString> country;
    for (const QString& part : parts) {
        if (!script && !country && isScript(part))
            script = part.left(1).toUpper() + part.mid(1).toLower();
        else if (!country && (part.size() == 2 || (part.size() == 3 && part.at(0).isDigit())))
            country = part.toUpper();
    }
    return Locale(language, script, country);
}

QList<Locale> platformPreferredLocales() {
    QList<Locale> locales;
    for (const QString& tag : QLocale::system().uiLanguages()) {
        if (auto locale = localeFromLanguageTag(tag))
            locales.append(*locale);
    }
    return locales;
}

Locale resolveLocale(const std::optional<Locale>& chosen, const QList<Locale>& preferred) {
    if (chosen)
        return *chosen;
    const QList<Locale>& supported = supportedLocales();
    for (const Locale& wanted : preferred) {
        for (const Locale& offered : supported) {
            if (offered.language() == wanted.language())
                return offered;
        }
    }
    for (const Locale& wanted : preferred) {
        for (const Locale& offered : supported) {
            if (offered.country() && wanted.country() == offered.country())
                return offered;
        }
    }
    return supported.front();
}

std::optional<Locale> startupLocale(const std::optional<QString>& stored,
                                    const QList<Locale>& preferred) {
    if (auto locale = localeFromString(stored))
        return locale;
    if (preferred.isEmpty())
        return std::nullopt;
    return preferred.front();
}

} // namespace norvane::l10n
