/*
 * Checks the texts users see through AppTexts: plain getters, getters with arguments, the
 * functions that choose a text for a value, and the field validators. A test first loads a locale,
 * which makes its table the current one, and then calls the getters on the texts it got back.
 * English results are mostly compared with literals, so a change of wording in the English table
 * must be repeated here. Chinese results are compared with the table itself.
 */
#include "l10n/message_catalog.h"
#include "l10n/text_choosers.h"
#include "l10n_fixture.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include "support/print_qt.h"

using namespace norvane::l10n;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

// A text the code gave and the English text it must be.
struct Case {
    QString actual;
    // UTF-8, converted with QString::fromUtf8 before the comparison, so characters such as the
    // ellipsis can be written as escapes.
    const char* expected;
};

} // namespace

TEST_F(L10nTest, WithEnglishCurrentEveryPlainGetterGivesItsEnglishTableText) {
    const auto texts = load(Locale(u"en"_s));
    const QMetaObject& meta = AppTexts::staticMetaObject;
    int checked = 0;
    // Walks the getters by reflection, so a newly added property is covered without a change here.
    // Starting at propertyOffset leaves out the properties inherited from QObject, which have no
    // message.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QString key = QString::fromLatin1(property.name());
        const auto message = MessageTable::forLocaleName(u"en"_s)->find(key);
        // The property name is itself the message key. The assertion stops the test before the
        // empty optional would be read below.
        ASSERT_TRUE(message.has_value()) << key.toStdString();
        // A property is read without arguments, so a text with a placeholder could not be filled
        // in.
        EXPECT_EQ(message->argumentCount(), 0) << key.toStdString();
        EXPECT_EQ(property.read(texts.get()).toString(), message->text().toString())
            << key.toStdString();
        ++checked;
    }
    // Without this check the test would pass when the class has no properties and the loop does
    // nothing.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(texts->bootstrapLoading(), u"Starting\u2026"_s);
    // auto is a C++ keyword and cannot name a method, hence the underscore.
    EXPECT_EQ(texts->auto_(), u"Auto"_s);
}

TEST_F(L10nTest, GettersWithArgumentsBuildTheEnglishForm) {
    const auto texts = load(Locale(u"en"_s));
    // Values go in as they are: 1000 gets no thousands separator, an empty code leaves the text
    // before it, and an argument that reads {0} is not replaced again. The last case joins two
    // getters into one sentence, so the comma and space between them must come from the texts.
    const Case cases[] = {
        {texts->totalRecords(0), "Total 0 records"},
        {texts->pageNumber(12), "Page 12"},
        {texts->xboardTrafficResetIn(1000), "Traffic Reset: in 1000 days"},
        {texts->bootstrapErrorCode(u""_s), "Error code: "},
        {texts->xboardInitErrorCode(u"E1"_s), "Error code: E1"},
        {texts->xboardConnectedTimeIp(u"01:02"_s, u"{0}"_s), "Connected - 01:02 - {0}"},
        {texts->currentCommissionRate(u"10"_s), "Current commission rate: 10%"},
        {texts->portTip(texts->port()), "Port must be between 1024 and 49151"},
        {texts->maxTransferable(u"5.00"_s), "Max transferable: \u00a55.00"},
        {texts->xboardBalanceDeducted(u"\u00a51"_s) + texts->xboardRemainingBalance(u"\u00a52"_s),
         "Balance deducted \u00a51, remaining \u00a52"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST_F(L10nTest, GettersShowTheCurrentTableAndFallBackForAMissingKey) {
    const auto texts = load(zhCN());
    EXPECT_EQ(texts->confirm(), tableText(u"zh_CN"_s, u"confirm"_s));
    EXPECT_EQ(texts->pageNumber(3), tableText(u"zh_CN"_s, u"pageNumber"_s, {u"3"_s}));
    EXPECT_EQ(texts->xboardConnectedTimeIp(u"t"_s, u"ip"_s),
              tableText(u"zh_CN"_s, u"xboardConnectedTimeIp"_s, {u"t"_s, u"ip"_s}));
    // Same lookup path as a getter whose key the table lacks.
    EXPECT_EQ(lookupText(u"English of a new key"_s, u"keyOfALaterRelease"_s),
              u"English of a new key"_s);
}

TEST_F(L10nTest, TextChoosers) {
    const auto texts = load(Locale(u"en"_s));
    // Several inputs may share a text: preferences and globalState do, and binding and completed
    // both give the general starting text. The scheme labels take no texts object and look up a
    // name built from the variant, so fidelity, which has no message, shows the built name.
    // Traffic is given in GB and turns to TB by 1024: 1536 / 1024 = 1.5, while 100 stays in GB and
    // 0 means no limit.
    const Case cases[] = {
        {bootstrapStageText(*texts, u"paths"), "Preparing app directories"},
        {bootstrapStageText(*texts, u"version"), "Reading system information"},
        {bootstrapStageText(*texts, u"preferences"), "Restoring local settings"},
        {bootstrapStageText(*texts, u"globalState"), "Restoring local settings"},
        {bootstrapStageText(*texts, u"window"), "Preparing window"},
        {bootstrapStageText(*texts, u"binding"), "Starting\u2026"},
        {bootstrapStageText(*texts, u"completed"), "Starting\u2026"},
        {localeLabel(*texts, std::nullopt), "Default"},
        {localeLabel(*texts, zhCN()), "Simplified Chinese"},
        {localeLabel(*texts, Locale(u"ja"_s)), "Japanese"},
        {schemeVariantLabel(u"tonalSpot"), "TonalSpot"},
        {schemeVariantLabel(u"fidelity"), "fidelityScheme"},
        {userAgentLabel(*texts, std::nullopt), "Default"},
        {userAgentLabel(*texts, u"curl/8"_s), "curl/8"},
        {planSpeedText(*texts, 100), "100Mbps"},
        {planSpeedText(*texts, std::nullopt), "Unlimited"},
        {planTrafficText(*texts, 2048), "2.0TB"},
        {planTrafficText(*texts, 1536), "1.5TB"},
        {planTrafficText(*texts, 100), "100GB"},
        {planTrafficText(*texts, 0), "Unlimited"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

TEST_F(L10nTest, Validators) {
    const auto texts = load(Locale(u"en"_s));
    using Validator = Validation (*)(const AppTexts&, const std::optional<QString>&);
    struct ValidationCase {
        Validator validate;
        std::optional<QString> value;
        const char* message; // nullptr: accepted
    };
    // The values sit on both sides of each limit: 5 and 6 characters for a new password, 3 and 4
    // for a verification code, and 5, 6 and 7 for an email code, which must have exactly 6. A
    // login password only has to be present, and its refusal shows just the field's name.
    const ValidationCase cases[] = {
        {validateNewPassword, std::nullopt, "Please enter new password"},
        {validateNewPassword, u""_s, "Please enter new password"},
        {validateNewPassword, u"12345"_s, "Password must be at least 6 characters"},
        {validateNewPassword, u"123456"_s, nullptr},
        {validateVerificationCode, u""_s, "Please enter email verification code"},
        {validateVerificationCode, u"123"_s, "Please enter a valid verification code"},
        {validateVerificationCode, u"1234"_s, nullptr},
        {validateEmailCode, std::nullopt, "Please enter email verification code"},
        {validateEmailCode, u"12345"_s, "Verification code should be 6 digits"},
        {validateEmailCode, u"1234567"_s, "Verification code should be 6 digits"},
        {validateEmailCode, u"123456"_s, nullptr},
        {validateLoginPassword, u""_s, "Password"},
        {validateLoginPassword, u"x"_s, nullptr},
    };
    for (const auto& c : cases) {
        const Validation result = c.validate(*texts, c.value);
        // Acceptance is an empty optional, so a null message is turned into nullopt for the
        // comparison.
        EXPECT_EQ(result, c.message ? std::optional(QString::fromUtf8(c.message)) : std::nullopt)
            << c.value.value_or(u"(none)"_s).toStdString();
    }
    // The getter is passed as a member pointer and supplies the field name in the message. The
    // validator made from it refuses null and empty input.
    const auto listen = requiredFieldValidator(*texts, &AppTexts::listen);
    EXPECT_EQ(listen(u""_s), u"Listen cannot be empty"_s);
    EXPECT_EQ(listen(std::nullopt), u"Listen cannot be empty"_s);
    EXPECT_EQ(listen(u"0.0.0.0:53"_s), std::nullopt);
}
