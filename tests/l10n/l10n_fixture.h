#pragma once

#include "l10n/app_locale.h"
#include "l10n/app_texts.h"
#include "l10n/message_table.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace norvane::test {

// Every test starts as a fresh process would: no catalogue, no current locale, no texts.
class L10nTest : public ::testing::Test {
protected:
    void SetUp() override { l10n::resetLocalisation(); }
    void TearDown() override { l10n::resetLocalisation(); }

    static std::shared_ptr<l10n::AppTexts> load(const l10n::Locale& locale) {
        return QCoro::waitFor(l10n::AppTexts::load(locale));
    }
    // The text a table holds for a key, as the app would show it with these values.
    static QString tableText(const QString& localeName, const QString& key,
                             const QStringList& values = {}) {
        return l10n::MessageTable::forLocaleName(localeName)->find(key)->apply(values);
    }
};

inline l10n::Locale zhCN() {
    return l10n::Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN"));
}

} // namespace norvane::test
