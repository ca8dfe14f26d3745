/*
 * Checks the list and map editing functions and the two editor models on top of them, without a
 * window. The functions take a whole list and return a new one, and the tables compare those
 * results. The models do not store an edit: they emit the new list through changed and go on
 * showing the old one until the owner sets it.
 */
#include "shell/dialogs/dialog_forms.h"
#include "shell/dialogs/editor_ops.h"

#include "support/print_qt.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane::shell;
using namespace norvane::shell::editor;
using namespace Qt::StringLiterals;

namespace {
QStringList L(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}
// Pairs stay in the order written, and the tests rely on that order when they compare positions.
MapEntries M(std::initializer_list<std::pair<const char*, const char*>> entries) {
    MapEntries list;
    for (const auto& [key, value] : entries)
        list.append({QString::fromUtf8(key), QString::fromUtf8(value)});
    return list;
}
// The edited item is passed as an optional: nullopt means a new item is being added, a text names
// the item or key to replace.
const std::optional<QString> adding = std::nullopt;
std::optional<QString> editing(const char* item) {
    return QString::fromUtf8(item);
}
} // namespace

TEST(ListEditorOps, Table) {
    struct Case {
        const char* name;
        QStringList result, expected;
    };
    // The target index counts after the item is taken out: moving 0 to 2 in A, B, C first leaves
    // B, C, then puts A at 2, giving B, C, A. Items are found by text, so with equal texts the
    // first one is changed, and an absent text or an index outside leaves the list as it was.
    const Case cases[] = {
        {"move down, target after removal", reorder(L({"A", "B", "C"}), 0, 2), L({"B", "C", "A"})},
        {"move up", reorder(L({"A", "B", "C"}), 2, 0), L({"C", "A", "B"})},
        {"index outside", reorder(L({"A", "B"}), 5, 0), L({"A", "B"})},
        {"delete the first of two equal", remove(L({"A", "B", "B"}), u"B"_s), L({"A", "B"})},
        {"delete an absent item", remove(L({"A"}), u"Z"_s), L({"A"})},
        {"add appends", apply(L({"A", "B"}), adding, u"C"_s), L({"A", "B", "C"})},
        {"edit A unchanged", apply(L({"A", "B"}), editing("A"), u"A"_s), L({"A", "B"})},
        {"edit A to C", apply(L({"A", "B"}), editing("A"), u"C"_s), L({"C", "B"})},
        {"edit the first of two equal", apply(L({"B", "A", "B"}), editing("B"), u"C"_s),
         L({"C", "A", "B"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(ListEditorOps, DuplicatesAreRefusedButTheEditedItemIsItself) {
    const QStringList items = L({"A", "B"});
    EXPECT_TRUE(duplicates(items, adding, u"A"_s));
    EXPECT_FALSE(duplicates(items, adding, u"C"_s));
    // The edited item is left out of the comparison, so saving A as A is allowed, while renaming A
    // to B collides with the other item.
    EXPECT_FALSE(duplicates(items, editing("A"), u"A"_s));
    EXPECT_TRUE(duplicates(items, editing("A"), u"B"_s));
    // Blanks make another text.
    EXPECT_FALSE(duplicates(items, adding, u" A"_s));
}

TEST(MapEditorOps, Table) {
    struct Case {
        const char* name;
        MapEntries result, expected;
    };
    const MapEntries abc = M({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    // Removal has to match the whole pair: b with 9 leaves the entries alone because b holds 2. An
    // edit finds its entry by the old key and writes the new pair in the same place, so a turned
    // into z stays first.
    const Case cases[] = {
        {"reorder", reorder(abc, 0, 2), M({{"b", "2"}, {"c", "3"}, {"a", "1"}})},
        {"delete needs key and value", remove(abc, {u"b"_s, u"9"_s}), abc},
        {"delete", remove(abc, {u"b"_s, u"2"_s}), M({{"a", "1"}, {"c", "3"}})},
        {"add appends", apply(abc, adding, {u"d"_s, u"4"_s}),
         M({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}})},
        {"key edit keeps its place", apply(abc, editing("a"), {u"z"_s, u"1"_s}),
         M({{"z", "1"}, {"b", "2"}, {"c", "3"}})},
        {"value edit", apply(abc, editing("b"), {u"b"_s, u"20"_s}),
         M({{"a", "1"}, {"b", "20"}, {"c", "3"}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    // Only keys are compared for duplicates. Keeping the key b while editing b is fine, as when
    // just its value changes.
    EXPECT_TRUE(duplicates(abc, adding, u"b"_s));
    EXPECT_TRUE(duplicates(abc, editing("a"), u"b"_s));
    EXPECT_FALSE(duplicates(abc, editing("b"), u"b"_s));
    EXPECT_FALSE(duplicates(abc, adding, u"d"_s));
}

// The models hand the new whole value on and keep showing the owner's until it comes back.
TEST(EditorModels, HandTheNewValueToTheOwner) {
    ListEditorModel list;
    list.setItems(L({"A", "B", "B"}));
    QSignalSpy listChanged(&list, &ListEditorModel::changed);
    // Here removal goes by row, not by text. Row 2 is the second B, and what is emitted is the
    // whole remaining list.
    list.remove(2);
    ASSERT_EQ(listChanged.count(), 1);
    EXPECT_EQ(listChanged.at(0).at(0).toStringList(), L({"A", "B"}));
    // Still three rows: the signal is only a proposal, and nobody has called setItems with the
    // shorter list.
    EXPECT_EQ(list.rowCount(), 3);
    // An invalid QVariant plays the part of nullopt and means adding, so A collides. With A as the
    // edited item it does not.
    EXPECT_EQ(list.duplicateError(QVariant(), u"A"_s), u"Current Value already exists"_s);
    EXPECT_EQ(list.duplicateError(u"A"_s, u"A"_s), QString());

    // Keys that look like numbers keep their order.
    MapEditorModel map;
    // Entries travel as a list of pairs. A JavaScript object would put integer-like keys first, as
    // 2, 10, z, and a QVariantMap would sort them as 10, 2, z.
    map.setEntries(MapEditorModel::entriesTo(M({{"z", "1"}, {"10", "2"}, {"2", "3"}})));
    QSignalSpy mapChanged(&map, &MapEditorModel::changed);
    // The arguments are the old key, the new key and the value: the entry 10 becomes y and stays
    // in the middle.
    map.commit(u"10"_s, u"y"_s, u"2"_s);
    ASSERT_EQ(mapChanged.count(), 1);
    EXPECT_EQ(MapEditorModel::entriesFrom(mapChanged.at(0).at(0).toList()),
              M({{"z", "1"}, {"y", "2"}, {"2", "3"}}));
    EXPECT_EQ(map.duplicateError(QVariant(), u"z"_s), u"Current Key already exists"_s);
}
