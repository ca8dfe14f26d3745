/*
 * Checks the rows whose behaviour object makes them a switch, an options list or a link to another
 * page, and the option dialog used on its own. A row shows the value its owner gave and reports a
 * choice through onChanged without changing that value itself. The roots here only record the
 * calls, so a row looks the same after each click.
 */
#include "dialog_fixture.h"

#include "support/print_qt.h"

#include <QQmlProperty>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

TEST_F(DialogQml, SwitchRowTogglesOnceFromTheTextOrTheSwitch) {
    QQuickItem* root = load(R"(
        property var calls: []
        ListItem {
            width: 400
            title: "Allow LAN"
            behaviour: ({ kind: "switch", value: false,
                          onChanged: v => root.calls = root.calls.concat([v]) })
        })");
    ASSERT_TRUE(root);
    click(overlayItem("listItemTitle"));
    // One entry shows that a click on the title toggles once, not once for the row and again for
    // the switch.
    EXPECT_EQ(root->property("calls").toList(), QVariantList{true});
    click(overlayItem("listItemSwitch"));
    // True again, not false: the value is still false, so each click asks for its opposite.
    EXPECT_EQ(root->property("calls").toList(), (QVariantList{true, true}));
    // The switch shows the owner's value until the owner changes it.
    EXPECT_FALSE(overlayItem("listItemSwitch")->property("checked").toBool());
}

// Three options, the second current: all three shown, only the second marked; the third pops
// the third; a tap outside hands nothing on.
TEST_F(DialogQml, OptionsRowPicksThroughTheOptionPickDialog) {
    QQuickItem* root = load(R"(
        property var picked: []
        ListItem {
            width: 400
            title: "Log level"
            behaviour: ({ kind: "options", title: "Log level", options: ["debug", "info", "warning"],
                          value: "info", textOf: o => o.toUpperCase(),
                          onChanged: v => root.picked = root.picked.concat([v]) })
        })");
    ASSERT_TRUE(root);
    auto radios = [&] {
        QList<QQuickItem*> found;
        QQuickItem* list = overlayItem("optionList");
        // Collects the radios in tree order, and the checks below take that as the order of the
        // options.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == u"listItemRadio")
                found.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(list);
        return found;
    };
    // The first round picks the third option, the second taps outside. The owner never takes on
    // the pick, so info is still the marked row when the dialog opens again.
    for (const bool choose : {true, false}) {
        click(overlayItem("listItemTitle"));
        ASSERT_TRUE(opened());
        const auto rows = radios();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_FALSE(rows[0]->property("checked").toBool());
        EXPECT_TRUE(rows[1]->property("checked").toBool());
        EXPECT_FALSE(rows[2]->property("checked").toBool());
        // The marks take the theme's colours, not the toolkit's white ring.
        const auto ring = [&](int row) {
            // The ring's colour lies in the border group. QQmlProperty follows the dotted path,
            // which a plain property() call does not.
            return QQmlProperty::read(findItem(rows[row], u"listItemRadioRing"_s), "border.color")
                .value<QColor>();
        };
        // The marked row takes the primary colour and an unmarked one onSurfaceVariant, both
        // compared with the live theme rather than fixed colours.
        EXPECT_EQ(ring(1), QQmlProperty::read(&theme, "primary").value<QColor>());
        EXPECT_EQ(ring(0), QQmlProperty::read(&theme, "onSurfaceVariant").value<QColor>());
        if (choose)
            click(rows[2]);
        else
            clickAt({2, 2});
        ASSERT_TRUE(allClosed());
    }
    const QVariantList picked = root->property("picked").toList();
    ASSERT_EQ(picked.size(), 2);
    // The option itself comes back, not the text shown for it: textOf turns it into WARNING only
    // for display.
    EXPECT_EQ(picked[0], QVariant(u"warning"_s));
    // The handler is called after a dismissed dialog too, with a null value. An owner has to tell
    // that apart from a picked option.
    EXPECT_TRUE(picked[1].isNull());
}

TEST_F(DialogQml, OptionPickWithoutTheCurrentValueMarksNothing) {
    QQuickItem* root = load(R"(
        property Component pick: Component { OptionPickDialog {} })");
    ASSERT_TRUE(root);
    // 7 is not among 1, 2, 3, so there is no row to mark or scroll to and the list stays at its
    // top.
    TaskProbe<std::optional<QVariant>> probe(dialogs.commonDialog(
        root->property("pick").value<QQmlComponent*>(),
        {{u"title"_s, u"Mode"_s}, {u"options"_s, QVariantList{1, 2, 3}}, {u"value"_s, 7}}));
    ASSERT_TRUE(opened());
    QQuickItem* list = overlayItem("optionList");
    EXPECT_EQ(list->property("contentY").toReal(), 0);
    for (const QString& name : {u"listItemRadio"_s})
        EXPECT_FALSE(findItem(list, name)->property("checked").toBool());
    click(findItem(list, u"listItemRadio"_s));
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    // The radio found is that of the first row, so its option, the number 1, is the result.
    // Options need not be texts.
    EXPECT_EQ(probe.get(), QVariant(1));
}

// A next row: on the mobile view its page opens with the 300 ms fade; wider, through the sheet
// path as a page, never a side sheet; framed pages carry the title.
TEST_F(DialogQml, NextRowOpensItsPage) {
    // 600 is the last width of the mobile view and 601 the first beyond it. The root is loaded
    // anew for each width.
    for (const qreal width : {600.0, 601.0}) {
        QQuickItem* root = load(R"(
            ListItem {
                width: 400
                title: "DNS"
                behaviour: ({ kind: "next", title: "DNS", framed: true, maxWidth: 500,
                              page: pageBody })
                Component { id: pageBody; Label { objectName: "dnsBody"; text: "servers" } }
            })",
                                {width, 600});
        ASSERT_TRUE(root);
        click(overlayItem("listItemTitle"));
        ASSERT_TRUE(opened()) << width;
        QObject* view = topView();
        EXPECT_EQ(view->property("kind").toString(), u"page"_s) << width;
        // The fade is named only on the mobile view. At 601 the transition is empty, though the
        // view is still a page and not a side sheet.
        EXPECT_EQ(view->property("transition").toString(), width <= 600 ? u"fade"_s : QString());
        EXPECT_TRUE(overlayItem("dnsBody")) << width;
        // The page body is a bare label. The title comes from the frame that framed: true puts
        // around it.
        EXPECT_EQ(overlayItem("frameTitle")->property("text").toString(), u"DNS"_s) << width;
        // Closes the page so that the second width starts with no route open.
        dialogs.dismissTop();
        ASSERT_TRUE(allClosed());
    }
}
