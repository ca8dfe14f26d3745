#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace norvane::l10n {

// (Not locale.h: the folder is on the include path of generated QML code, beside <locale.h>.)
// A language, an optional script and an optional country. Codes are kept as given, except that
// retired language and region codes are replaced by their current ones on construction.
class Locale {
public:
    explicit Locale(QString language, std::optional<QString> script = std::nullopt,
                    std::optional<QString> country = std::nullopt);

    [[nodiscard]] const QString& language() const { return m_language; }
    [[nodiscard]] const std::optional<QString>& script() const { return m_script; }
    [[nodiscard]] const std::optional<QString>& country() const { return m_country; }

    // "zh_Hans_CN": language, then script and country when present and not empty.
    [[nodiscard]] QString toString() const;

    bool operator==(const Locale&) const = default;

private:
    QString m_language;
    std::optional<QString> m_script;
    std::optional<QString> m_country;
};

// en, ja, ru, zh_CN in this order; the first is the fallback of the resolution.
[[nodiscard]] const QList<Locale>& supportedLocales();

// A stored choice such as "zh_CN": one part is a language, two are language and country,
// three are language, script and country; anything else (and no text) gives none.
[[nodiscard]] std::optional<Locale> localeFromString(const std::optional<QString>& text);

// A platform language tag such as "zh-Hant-TW" or "en_US"; none for an empty tag.
[[nodiscard]] std::optional<Locale> localeFromLanguageTag(const QString& tag);

// The user's preferred locales as the platform lists them, most preferred first.
[[nodiscard]] QList<Locale> platformPreferredLocales();

// The ready root's choice: the stored locale when there is one; otherwise the first preferred
// locale whose language is supported, then a preferred locale in China, then the first
// supported locale.
[[nodiscard]] Locale resolveLocale(const std::optional<Locale>& chosen,
                                   const QList<Locale>& preferred);

// The global-state stage's choice: the stored locale, else the platform's current one.
[[nodiscard]] std::optional<Locale> startupLocale(const std::optional<QString>& stored,
                                                  const QList<Locale>& preferred);

} // namespace norvane::l10n
