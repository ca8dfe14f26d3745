#include "shell/models/keyed_list_model.h"

#include "shell/qml_fixture.h"
#include "support/print_qt.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <algorithm>
#include <map>

using namespace norvane::shell;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    QString key;
    QString label;
    bool operator==(const Row&) const = default;
};

// "a b=2 c": rows keyed a, b, c; a row's label is its key unless given after "=".
QList<Row> rowsOf(const QString& text) {
    QList<Row> rows;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u'=');
        rows << Row{parts[0], parts.value(1, parts[0])};
    }
    return rows;
}

QStringList labelsOf(const QList<Row>& rows) {
    QStringList labels;
    for (const Row& row : rows)
        labels << row.key + u'=' + row.label;
    return labels;
}

KeyedListModel<Row>::Roles rowRoles() {
    return {{"key", [](const Row& row) { return QVariant(row.key); }},
            {"label", [](const Row& row) { return QVariant(row.label); }}};
}

// Fails the test on every complaint of the model tester (it reports through qWarning).
class ModelWarnings {
public:
    ModelWarnings() {
        s_warnings.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (type != QtDebugMsg && QByteArray(context.category) == "qt.modeltest")
                    s_warnings << message;
            });
    }
    ~ModelWarnings() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] static const QStringList& warnings() { return s_warnings; }

private:
    static inline QStringList s_warnings;
    QtMessageHandler m_previous;
};

const QByteArray listRoot = R"(Item {
    id: root
    property var rows: null
    property alias view: view
    ListView {
        id: view
        anchors.fill: parent
        model: root.rows
        delegate: Text {
            required property string key
            required property string label
            objectName: "row:" + key
            height: 20
            text: key + "=" + label
        }
    }
})";

class KeyedListModelTest : public ::testing::Test {
protected:
    // The delegates the view shows now, top to bottom.
    QList<QQuickItem*> shownRows(QQuickItem* view) {
        QMetaObject::invokeMethod(view, "forceLayout");
        qml.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QQuickItem*> rows;
        auto* content = view->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems())
            if (child->objectName().startsWith(u"row:"_s) && child->isVisible())
                rows << child;
        std::sort(rows.begin(), rows.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return rows;
    }

    // Shows the model in a list view and notes the delegate of each row.
    void show(QAbstractItemModel& model) {
        m_root = qml.load(listRoot);
        ASSERT_TRUE(m_root);
        m_root->setProperty("rows", QVariant::fromValue<QObject*>(&model));
        m_view = m_root->property("view").value<QQuickItem*>();
        m_before.clear();
        for (QQuickItem* row : shownRows(m_view))
            m_before[row->objectName().mid(4)] = row;
    }

    // The view shows these rows in order, each kept row with the delegate it had.
    void expectShown(const QList<Row>& expected) {
        QStringList shown;
        for (QQuickItem* row : shownRows(m_view)) {
            shown << row->property("text").toString();
            const auto kept = m_before.find(row->objectName().mid(4));
            if (kept != m_before.end()) {
                EXPECT_EQ(kept->second.data(), row)
                    << "new delegate for " << kept->first.toStdString();
            }
        }
        EXPECT_EQ(shown, labelsOf(expected));
        EXPECT_EQ(m_view->property("count").toInt(), expected.size());
    }

    // The view lets go of the model before the model goes.
    void hide() {
        if (m_root)
            m_root->setProperty("rows", QVariant());
    }

    QmlFixture qml;
    QPointer<QQuickItem> m_root;
    QQuickItem* m_view = nullptr;
    std::map<QString, QPointer<QQuickItem>> m_before;
};

} // namespace

// Each diff reaches the rows through keyed steps a model tester accepts; the view shows the new
// rows in order, keeps the delegate of every row whose key stayed, and a change of one row
// signals that row only.
TEST_F(KeyedListModelTest, DiffsKeepTheDelegatesOfKeptRows) {
    struct Case {
        const char* name;
        QString before, after;
        QStringList changed;
    };
    const Case cases[] = {
        {"insert at front, middle and end", u"a b c"_s, u"x a b y c z"_s, {}},
        {"remove runs", u"a b c d e"_s, u"b d"_s, {}},
        {"move", u"a b c d"_s, u"d a c b"_s, {}},
        {"change one", u"a b c"_s, u"a b=2 c"_s, {u"b"_s}},
        {"all at once", u"a b c d"_s, u"c x a=2 d"_s, {u"a"_s}},
        {"all new", u"a b"_s, u"c d"_s, {}},
        {"from empty", u""_s, u"a b"_s, {}},
        {"to empty", u"a b"_s, u""_s, {}},
        {"a repeated key keeps its first row", u"a"_s, u"b a=2 b=3"_s, {u"a"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelWarnings warnings;
        KeyedListModel<Row> model([](const Row& row) { return row.key; }, rowRoles());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setRows(rowsOf(c.before));
        show(model);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setRows(rowsOf(c.after));

        QList<Row> expected;
        for (const Row& row : rowsOf(c.after))
            if (std::none_of(expected.begin(), expected.end(),
                             [&](const Row& known) { return known.key == row.key; }))
                expected << row;
        EXPECT_EQ(labelsOf(model.rows()), labelsOf(expected));
        expectShown(expected);
        QStringList changed;
        for (const QList<QVariant>& signal : changes)
            changed << signal[0].value<QModelIndex>().data(Qt::UserRole).toString();
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(warnings.warnings(), QStringList{});
        hide();
    }
}

// The oldest rows give way to a batch past the capacity; the rows still there keep their
// delegates.
TEST_F(KeyedListModelTest, AppendOnlyDropsTheOldest) {
    struct Case {
        const char* name;
        QString before, batch, after;
    };
    const Case cases[] = {
        {"fits", u"a b"_s, u"c"_s, u"a b c"_s},
        {"drops the oldest", u"a b c"_s, u"d e"_s, u"b c d e"_s},
        {"a batch past the capacity keeps its newest", u"a b"_s, u"c d e f g"_s, u"d e f g"_s},
        {"empty batch", u"a b"_s, u""_s, u"a b"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelWarnings warnings;
        AppendListModel<Row> model(4, rowRoles());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        model.append(rowsOf(c.before));
        show(model);

        model.append(rowsOf(c.batch));

        EXPECT_EQ(labelsOf(model.rows()), labelsOf(rowsOf(c.after)));
        expectShown(rowsOf(c.after));
        EXPECT_EQ(warnings.warnings(), QStringList{});
        hide();
    }
}
