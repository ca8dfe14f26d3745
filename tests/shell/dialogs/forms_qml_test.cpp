/*
 * Fills in and submits the input and key/value dialogs in a QML window and checks the value each
 * hands back. The fixture loads one root that holds both dialogs as components, and a test opens
 * one of them with a set of properties through commonDialog. A refused text keeps the route open
 * and shows its message under the field. An accepted one ends the route and completes the probe.
 */
#include "dialog_fixture.h"

#include "shell/dialogs/back_guard.h"

#include "support/print_qt.h"

#include <QQmlComponent>
#include <QSignalSpy>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {
using Result = std::optional<QVariant>;

// Components rather than instances, so that each opening creates a fresh dialog with its own
// properties. The port check returns an empty text to accept and a message to refuse.
const QByteArray dialogsRoot = R"(
    property Component input: Component { InputDialog {} }
    property Component keyValue: Component { KeyValueDialog {} }
    property var portCheck: function(text) { return /^[0-9]+$/.test(text) ? "" : "Not a port" }
)";
} // namespace

class FormsQml : public DialogQml {
protected:
    QQuickItem* root = nullptr;
    // The base fixture has to be set up before load can be used. A failed assertion here keeps the
    // test body from running, so the tests can use root without checking it.
    void SetUp() override {
        DialogQml::SetUp();
        root = load(dialogsRoot);
        ASSERT_TRUE(root);
    }
    QQmlComponent* component(const char* name) {
        return root->property(name).value<QQmlComponent*>();
    }
    void selectAllAndType(const QString& text) {
        QTest::keyClick(&qml.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&qml.window(), Qt::Key_Delete);
        type(text);
    }
    // Looks inside the named field, since the error item has the same name in each. A field that
    // is not found reads as an empty text, just like one without an error.
    QString fieldError(const char* field) {
        QQuickItem* item = overlayItem(field);
        return item ? findItem(item, u"fieldError"_s)->property("text").toString() : QString();
    }
};

TEST_F(FormsQml, InputDialogResetAndSubmit) {
    struct Case {
        const char* name;
        QVariantMap properties;
        const char* press;
        bool resetShown;
        QString typed;
        Result result;
    };
    // The JavaScript function is carried as a plain variant and handed back to QML as the
    // validator property.
    const QVariant check = root->property("portCheck");
    // In the reset case the typed 5 turns the field into 10805, yet the result is 7890: reset
    // hands over its own value and ignores the field. An accepted empty text is a present result
    // holding an empty string, not an empty optional.
    const Case cases[] = {
        {"reset equal to the value: Submit only",
         {{u"value"_s, u"7890"_s}, {u"resetValue"_s, u"7890"_s}},
         "inputSubmit",
         false,
         {},
         QVariant(u"7890"_s)},
        {"reset gives the reset value, the field untouched",
         {{u"value"_s, u"1080"_s}, {u"resetValue"_s, u"7890"_s}},
         "inputReset",
         true,
         u"5"_s,
         QVariant(u"7890"_s)},
        {"no validator: an empty field is fine",
         {{u"value"_s, QString()}},
         "inputSubmit",
         false,
         {},
         QVariant(QString())},
        {"blanks kept",
         {{u"value"_s, u" http://a "_s}},
         "inputSubmit",
         false,
         {},
         QVariant(u" http://a "_s)},
        {"validator passes",
         {{u"value"_s, u"80"_s}, {u"validator"_s, check}},
         "inputSubmit",
         false,
         u"8"_s,
         QVariant(u"808"_s)},
    };
    for (const auto& c : cases) {
        TaskProbe<Result> probe(dialogs.commonDialog(component("input"), c.properties));
        ASSERT_TRUE(opened()) << c.name;
        // Without a resetValue the button is hidden, as it is when both values are equal.
        EXPECT_EQ(overlayItem("inputReset")->isVisible(), c.resetShown) << c.name;
        if (!c.typed.isEmpty()) {
            // End puts the cursor behind the text, whatever was selected on opening, so typing 8
            // after 80 gives 808.
            QTest::keyClick(&qml.window(), Qt::Key_End);
            type(c.typed);
        }
        click(overlayItem(c.press));
        ASSERT_TRUE(waitUntil([&] { return probe.done(); })) << c.name;
        EXPECT_EQ(probe.get(), c.result) << c.name;
        ASSERT_TRUE(allClosed());
    }
}

TEST_F(FormsQml, InputDialogKeepsARejectedTextWithItsMessage) {
    TaskProbe<Result> probe(
        dialogs.commonDialog(component("input"), {{u"value"_s, u"80"_s},
                                                  {u"validator"_s, root->property("portCheck")}}));
    ASSERT_TRUE(opened());
    QTest::keyClick(&qml.window(), Qt::Key_End);
    type(u"x"_s);
    // Validation follows the text once the user has typed.
    EXPECT_EQ(fieldError("inputField"), u"Not a port"_s);
    // Return submits like the button, but 80x fails the check, so the route stays open with its
    // text.
    key(Qt::Key_Return);
    EXPECT_FALSE(probe.done());
    EXPECT_EQ(dialogs.openRoutes(), 1);
    // Taking the x away leaves 80. The message goes with that key press, before the next submit.
    key(Qt::Key_Backspace);
    EXPECT_EQ(fieldError("inputField"), QString());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.get(), QVariant(u"80"_s));
}

TEST_F(FormsQml, KeyValueDialogResults) {
    // Value only: a plain text.
    {
        // With no keyField given, the key field is hidden and the result is the bare text instead
        // of a pair. The block ends with the dialog closed, because the second one uses the same
        // object names.
        TaskProbe<Result> probe(dialogs.commonDialog(
            component("keyValue"), {{u"title"_s, u"Nameserver"_s},
                                    {u"valueField"_s, QVariantMap{{u"label"_s, u"Value"_s},
                                                                  {u"value"_s, u"1.1.1.1"_s}}}}));
        ASSERT_TRUE(opened());
        EXPECT_FALSE(overlayItem("keyField")->isVisible());
        click(overlayItem("keyValueConfirm"));
        ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
        EXPECT_EQ(probe.get(), QVariant(u"1.1.1.1"_s));
        ASSERT_TRUE(allClosed());
    }
    // With a key: the pair; an empty value is refused under its field.
    TaskProbe<Result> probe(dialogs.commonDialog(
        component("keyValue"),
        {{u"keyField"_s, QVariantMap{{u"label"_s, u"Domain"_s}, {u"value"_s, u"+.lan"_s}}},
         {u"valueField"_s, QVariantMap{{u"label"_s, u"Nameserver"_s}, {u"value"_s, QString()}}}}));
    ASSERT_TRUE(opened());
    click(overlayItem("keyValueConfirm"));
    // Confirming checks both fields, but only the empty value is refused. The key "+.lan" is
    // accepted and shows no error.
    EXPECT_FALSE(probe.done());
    EXPECT_EQ(fieldError("valueField"), u"Value cannot be empty"_s);
    EXPECT_EQ(fieldError("keyField"), QString());
    click(findItem(overlayItem("valueField"), u"fieldInput"_s));
    type(u"10.0.0.1"_s);
    // The refused submit has already turned the messages on, so they follow the text from here and
    // the error goes without another confirm.
    EXPECT_EQ(fieldError("valueField"), QString());
    click(overlayItem("keyValueConfirm"));
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    // With a key field the result is a map with the entries key and value.
    const QVariantMap pair = probe.get()->toMap();
    EXPECT_EQ(pair.value(u"key"_s), u"+.lan"_s);
    EXPECT_EQ(pair.value(u"value"_s), u"10.0.0.1"_s);
}
