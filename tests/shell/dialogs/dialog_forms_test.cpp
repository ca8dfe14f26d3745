/*
 * Checks, without opening a window, when the input dialog offers its reset and which error text
 * the dialog fields give. Validators are JavaScript functions that return a message, or an empty
 * text to accept.
 */
#include "shell/dialogs/dialog_forms.h"

#include "support/print_qt.h"

#include <QJSEngine>
#include <gtest/gtest.h>

using namespace norvane::shell;
using namespace Qt::StringLiterals;

TEST(InputDialogForm, ResetShowsOnlyWhenItWouldChangeTheText) {
    EXPECT_FALSE(inputShowsReset(std::nullopt, u"7890"_s));
    EXPECT_FALSE(inputShowsReset(u"7890"_s, u"7890"_s));
    EXPECT_TRUE(inputShowsReset(u"7890"_s, u"1080"_s));
    // An empty but present reset value still counts: it differs from "1080", so the reset shows,
    // while nullopt means there is nothing to reset to.
    EXPECT_TRUE(inputShowsReset(QString(), u"1080"_s));
}

// Key and value fields: their own check first, then the empty check naming the field.
TEST(KeyValueDialogForm, FieldErrors) {
    QJSEngine js;
    // Despite its label it refuses texts that contain a digit: "a1" gives the message, while an
    // empty text passes and so reaches the empty check.
    const QJSValue noDigits =
        js.evaluate(u"(function(t) { return /[0-9]/.test(t) ? 'no digits' : '' })"_s);
    const QJSValue throws = js.evaluate(u"(function(t) { throw new Error('bad check') })"_s);
    struct Case {
        const char* name;
        QString error, expected;
    };
    const Case cases[] = {
        {"empty key", DialogForms::keyError({}, {}), u"Key cannot be empty"_s},
        {"empty value", DialogForms::valueError({}, {}), u"Value cannot be empty"_s},
        {"own check first", DialogForms::valueError(noDigits, u"a1"_s), u"no digits"_s},
        {"own check passes, still not empty", DialogForms::valueError(noDigits, {}),
         u"Value cannot be empty"_s},
        {"valid, blanks kept", DialogForms::keyError(noDigits, u" a "_s), QString()},
        {"a throwing check refuses", DialogForms::valueError(throws, u"x"_s),
         u"Error: bad check"_s},
        // The input dialog has no empty check of its own.
        {"input: empty is fine", DialogForms::inputError({}, {}), QString()},
        {"input: validator", DialogForms::inputError(noDigits, u"9"_s), u"no digits"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, c.expected) << c.name;
}
