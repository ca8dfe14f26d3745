#pragma once

#include "l10n/app_texts.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <memory>

namespace norvane::l10n {

// The localisation scope of a QML engine: `L10n.texts.confirm`, `L10n.texts.pageNumber(3)`.
// Its texts follow AppTexts::current(), so bindings re-evaluate after every completed load.
class L10n final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(norvane::l10n::AppTexts* texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY textsChanged)
    // The start-up screen's texts: Chinese (China) until the app is up, whatever is loaded.
    Q_PROPERTY(norvane::l10n::AppTexts* startupTexts READ startupTexts CONSTANT)

public:
    explicit L10n(QObject* parent = nullptr);

    // Never null: before the first load an instance whose getters give English.
    [[nodiscard]] AppTexts* texts() const { return m_texts.get(); }
    [[nodiscard]] QString localeName() const;
    [[nodiscard]] AppTexts* startupTexts() const { return m_startupTexts.get(); }

    // The scope's locale changed (a stored-choice text such as "ja", or the empty text for the
    // resolution of the preferred locales): loads it when its language is supported.
    Q_INVOKABLE void setLocale(const QString& localeText);

Q_SIGNALS:
    void textsChanged();

private:
    void follow();

    std::shared_ptr<AppTexts> m_texts;
    std::shared_ptr<AppTexts> m_startupTexts = AppTexts::in(QStringLiteral("zh_CN"));
    Q_DISABLE_COPY_MOVE(L10n)
};

} // namespace norvane::l10n
