/*
 * Tests how text is cut into emoji and plain runs, so that emoji can be drawn in their own font,
 * and what is built on those runs: rich text, eliding to a width, and the QML text items. Expected
 * strings are assembled from code points, because joiners and variation selectors are invisible in
 * source. The last two tests load QML and check overflow and scaling on real items.
 */
#include "shell/views/emoji_matcher.h"

#include "shell/views/views_fixture.h"

#include <QQmlProperty>
#include <gtest/gtest.h>

using namespace norvane::shell;

namespace norvane::shell {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// EmojiRun; without it a failed comparison would not print readable runs.
void PrintTo(const EmojiRun& run, std::ostream* out) {
    *out << (run.emoji ? "emoji(" : "plain(") << run.text.toStdString() << ")";
}
} // namespace norvane::shell

namespace {
// Code points above 0xFFFF become surrogate pairs in the QString, so one entry may add two UTF-16
// units.
QString cps(std::initializer_list<char32_t> points) {
    QString out;
    for (char32_t cp : points)
        out += QString::fromUcs4(&cp, 1);
    return out;
}
EmojiRun emoji(const QString& text) {
    return {text, true};
}
EmojiRun plain(const QString& text) {
    return {text, false};
}
} // namespace

TEST(EmojiRuns, CutTextAtEveryRgiEmoji) {
    // A flag is a pair of regional indicators, here H and K; neither half is a flag by itself.
    const QString hk = cps({0x1F1ED, 0x1F1F0});
    const QString jp = cps({0x1F1EF, 0x1F1F5});
    // 0x200D is the zero width joiner, which binds four people into a single emoji.
    const QString family = cps({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x200D, 0x1F466});
    // A black flag followed by tag characters spelling gbeng and a closing cancel tag; cutting
    // early would leave a plain black flag.
    const QString england = cps({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F});
    const QString thumbsMedium = cps({0x1F44D, 0x1F3FD});
    // A rainbow flag written without its variation selector is still one emoji.
    const QString rainbowBare = cps({0x1F3F3, 0x200D, 0x1F308});
    // Emoji 15.1 added this sequence; here it is its emoji apart.
    const QString headShaking = cps({0x1F642, 0x200D, 0x2194, 0xFE0F});
    // An Emoji 16.0 character.
    const QString faceWithBags = cps({0x1FAE9});
    struct Case {
        const char* name;
        QString text;
        QList<EmojiRun> runs;
    };
    // The longest known sequence wins. Two flags in a row are four indicators that must pair up
    // from the left, and a digit becomes an emoji only with the keycap mark behind it. An unknown
    // joined sequence splits into its known parts with the bare joiner as plain text. An unknown
    // character counts as plain and merges with its neighbours, so x and y around it stay in one
    // run.
    const Case cases[] = {
        {"flag then words", hk + u" Hong Kong"_qs, {emoji(hk), plain(u" Hong Kong"_qs)}},
        {"no emoji", u"Tokyo 01"_qs, {plain(u"Tokyo 01"_qs)}},
        {"empty", QString(), {}},
        {"two flags", hk + jp, {emoji(hk), emoji(jp)}},
        {"digit alone", u"1"_qs, {plain(u"1"_qs)}},
        {"keycap", cps({'1', 0xFE0F, 0x20E3}), {emoji(cps({'1', 0xFE0F, 0x20E3}))}},
        {"keycap without selector", cps({'#', 0x20E3}), {emoji(cps({'#', 0x20E3}))}},
        {"copyright without selector",
         u"\u00A9 2024"_qs,
         {emoji(u"\u00A9"_qs), plain(u" 2024"_qs)}},
        {"zwj family", u"a"_qs + family + u"b"_qs, {plain(u"a"_qs), emoji(family), plain(u"b"_qs)}},
        {"subdivision flag", england, {emoji(england)}},
        {"skin tone", thumbsMedium, {emoji(thumbsMedium)}},
        {"zwj without selector", rainbowBare, {emoji(rainbowBare)}},
        {"newer zwj sequence",
         headShaking,
         {emoji(cps({0x1F642})), plain(cps({0x200D})), emoji(cps({0x2194, 0xFE0F}))}},
        {"newer character",
         u"x"_qs + faceWithBags + u"y"_qs,
         {plain(u"x"_qs + faceWithBags + u"y"_qs)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitEmojiRuns(c.text), c.runs) << c.name;
}

TEST(EmojiRuns, RichTextEscapesPlainRunsAndSetsTheEmojiFamily) {
    const QString flag = cps({0x1F1ED, 0x1F1F0});
    // The plain part looks like markup on purpose: unescaped, a proxy name holding <b> would
    // change the formatting instead of being shown.
    const QString rich = emojiRichText(u"<b>"_qs + flag);
    EXPECT_TRUE(rich.contains(u"&lt;b&gt;"_qs)) << rich.toStdString();
    EXPECT_TRUE(rich.contains(u"font-family:'Twemoji'\">"_qs + flag + u"</span>"_qs))
        << rich.toStdString();
    EXPECT_EQ(emojiFontFamily(), u"Twemoji"_qs);
}

TEST(EmojiRuns, ElidingNeverCutsAnEmojiAndKeepsTheWholeTextWhenItFits) {
    const QString flag = cps({0x1F1FA, 0x1F1F8});
    const QString text = flag + u" United States Los Angeles 03"_qs;
    QFont font;
    font.setPixelSize(14);
    // With room to spare the result must equal the uncut rich text, with no ellipsis added.
    EXPECT_EQ(EmojiRuns::elidedRichText(text, font, 10000), emojiRichText(text));
    // At 90 pixels part of the text has to go. The flag survives whole inside its span, and the
    // ellipsis stands for the lost tail.
    const QString cut = EmojiRuns::elidedRichText(text, font, 90);
    EXPECT_TRUE(cut.contains(flag + u"</span>"_qs)) << cut.toStdString();
    EXPECT_TRUE(cut.contains(u"\u2026"_qs));
    EXPECT_FALSE(cut.contains(u"Angeles"_qs));
    // Too narrow for even the flag: only the ellipsis.
    EXPECT_FALSE(EmojiRuns::elidedRichText(text, font, 2).contains(flag));
}

using EmojiTextQml = norvane::test::ViewsQml;

TEST_F(EmojiTextQml, OverflowTooltipOnlyWhenTheWidthCutsTheText) {
    // 1000 pixels is far more than the text needs, so the item starts without overflow and the
    // later change comes from the width alone.
    QQuickItem* root = qml.load(R"(
        Item {
            property alias tip: tip
            OverflowTooltipText { id: tip; width: 1000; text: "Proxies of the fastest group" }
        })");
    ASSERT_TRUE(root);
    auto* tip = root->property("tip").value<QQuickItem*>();
    EXPECT_FALSE(tip->property("overflows").toBool());
    // No reload in between: overflows has to follow the width of a living item.
    tip->setWidth(40);
    EXPECT_TRUE(tip->property("overflows").toBool());
    auto* tooltip = tip->property("tooltip").value<QObject*>();
    ASSERT_TRUE(tooltip);
    // The tooltip carries the whole text, not the shortened form on screen.
    EXPECT_EQ(tooltip->property("text").toString(), u"Proxies of the fastest group"_qs);
}

TEST_F(EmojiTextQml, EmojiRunsScaleWithTheText) {
    // The large size is 14 * 1.4 = 19.6 pixels. A run with a fixed pixel size in its rich text
    // would ignore this and give both items the same height.
    QQuickItem* root = qml.load(R"(
        Column {
            property alias small: small
            property alias large: large
            EmojiText { id: small; text: "🇭🇰"; font.pixelSize: 14 }
            EmojiText { id: large; text: "🇭🇰"; font.pixelSize: 14 * 1.4 }
        })");
    ASSERT_TRUE(root);
    const double small = root->property("small").value<QQuickItem*>()->implicitHeight();
    const double large = root->property("large").value<QQuickItem*>()->implicitHeight();
    // The ideal ratio is 1.4; asking for more than 1.2 leaves room for rounded font metrics.
    EXPECT_GT(large, small * 1.2);
}
