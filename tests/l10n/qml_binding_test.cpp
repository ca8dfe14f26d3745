/*
 * Runs small QML components in a real engine and checks that their bindings to L10n.texts follow
 * the locale. The change comes once from C++ through the fixture's load() and once from QML
 * through setLocale(). Each page is created once and kept, so a new value can only come from a
 * binding that ran again. Expected texts are read from the message tables, not repeated here.
 */
#include "l10n/l10n.h"
#include "l10n/message_catalog.h"
#include "l10n_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include "support/print_qt.h"

using namespace norvane::l10n;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

// Each binding reaches the texts in a different way. The method calls are evaluated again only
// because they read the L10n.texts property on the way; a call alone gives QML nothing to watch.
const char* const kPage = R"(
import QtQml
import Norvane.L10n
QtObject {
    property string confirm: L10n.texts.confirm
    property string page: L10n.texts.pageNumber(3)
    property string auto: L10n.texts.auto
    property string language: L10n.texts.localeLabel("ja")
    property string scheme: L10n.texts.lookup("fidelityScheme")
    property QtObject texts: L10n.texts
}
)";

} // namespace

TEST_F(L10nTest, QmlBindingsReEvaluateOnEveryCompletedLoad) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl(u"qrc:/l10n_test/Page.qml"_s));
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();

    // Before any load the texts are English.
    EXPECT_EQ(page->property("confirm").toString(), u"Confirm"_s);
    EXPECT_EQ(page->property("page").toString(), u"Page 3"_s);
    EXPECT_EQ(page->property("auto").toString(), u"Auto"_s);

    // English comes last, so going back from a translation is covered as well.
    for (const Locale& locale : {Locale(u"ja"_s), Locale(u"ru"_s), zhCN(), Locale(u"en"_s)}) {
        const auto texts = load(locale);
        const QString table = locale.toString();
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(page->property("confirm").toString(), tableText(table, u"confirm"_s));
        EXPECT_EQ(page->property("page").toString(), tableText(table, u"pageNumber"_s, {u"3"_s}));
        EXPECT_EQ(page->property("language").toString(), tableText(table, u"ja"_s));
        // This lookup gives back the key itself in all four locales.
        EXPECT_EQ(page->property("scheme").toString(), u"fidelityScheme"_s);
        EXPECT_EQ(page->property("texts").value<QObject*>(), texts.get());
        EXPECT_EQ(AppTexts::maybeOf(page.get()), texts.get());
    }
}

TEST_F(L10nTest, QmlCanChangeTheScopesLocale) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQml
import Norvane.L10n
QtObject {
    property string confirm: L10n.texts.confirm
    function choose(name) { L10n.setLocale(name) }
}
)",
                      QUrl(u"qrc:/l10n_test/Choose.qml"_s));
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();
    for (const char* name : {"ru", "zh_CN", "ja"}) {
        // A QML function with untyped parameters takes QVariant arguments, so the name has to be
        // wrapped for invokeMethod to find it. The results are compared straight after the call,
        // with no event processing in between.
        QMetaObject::invokeMethod(page.get(), "choose", Q_ARG(QVariant, QString::fromUtf8(name)));
        EXPECT_EQ(currentLocaleName(), QString::fromUtf8(name));
        EXPECT_EQ(page->property("confirm").toString(),
                  tableText(QString::fromUtf8(name), u"confirm"_s));
    }
}

TEST_F(L10nTest, AccessorNeedsAScope) {
    QObject outside;
    // For an object outside any scope maybeOf gives null, while of throws.
    EXPECT_EQ(AppTexts::maybeOf(&outside), nullptr);
    EXPECT_EQ(AppTexts::maybeOf(nullptr), nullptr);
    EXPECT_THROW((void)AppTexts::of(&outside), std::logic_error);
}
