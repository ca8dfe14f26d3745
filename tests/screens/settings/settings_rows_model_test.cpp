/*
 * Tests the settings rows model without a page: which rows it reports as changed, and what its
 * roles and checks return. The tests build a model over the fixture's scope, change values through
 * write() or editPatch(), and read the rows back by key. A signal spy records dataChanged, so
 * needless updates count as failures too.
 */
#include "screens/settings/settings_rows_model.h"

#include "app/state/state_fixture.h"
#include "screens/settings/settings_edits.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::screens::settings;

namespace {

class SettingsRowsModelTest : public test::StateTest {
protected:
    int rowOf(const SettingsRowsModel& model, const QString& key) {
        for (int row = 0; row < model.count(); ++row)
            if (model.data(model.index(row), SettingsRowsModel::KeyRole).toString() == key)
                return row;
        // No row has this key. The index made from -1 is invalid, so data read through it matches
        // no real row.
        return -1;
    }
    // Takes the row of the first argument, the top left index, so one signal adds one entry and
    // repeated signals for a row stay visible.
    QList<int> changedRows(const QSignalSpy& spy) {
        QList<int> rows;
        for (const QList<QVariant>& signal : spy)
            rows << signal[0].toModelIndex().row();
        return rows;
    }
};

// A change of one field, from the page or from anywhere else, touches only its own row.
TEST_F(SettingsRowsModelTest, aFieldChangeTouchesOnlyItsRow) {
    SettingsRowsModel model(scope, generalSections());
    ASSERT_EQ(model.count(), 13);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.write(QStringLiteral("logLevel"), QStringLiteral("debug"));
    // Comparing whole lists demands exactly one signal, for this row.
    EXPECT_EQ(changedRows(changes), QList<int>{rowOf(model, QStringLiteral("logLevel"))});
    EXPECT_EQ(model.data(model.index(0), SettingsRowsModel::SubtitleRole), QStringLiteral("debug"));

    // The spy keeps adding to its list, so it is emptied before the next change is measured.
    changes.clear();
    // Bypasses the model, which still has to notice. The ports row shows the mixed port, so 7000
    // becomes its text.
    editPatch(scope, [](core::TolvekConfig& patch) { patch.mixedPort = 7000; });
    EXPECT_EQ(changedRows(changes), QList<int>{rowOf(model, QStringLiteral("ports"))});
    EXPECT_EQ(model.value(QStringLiteral("ports")), QStringLiteral("7000"));

    changes.clear();
    model.write(QStringLiteral("globalUa"), QVariant()); // the dialog was dismissed
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(SettingsRowsModelTest, rowsCarryTheirSectionChecksAndChoices) {
    SettingsRowsModel model(scope, dnsSections());
    const auto at = [&](const char* key, int role) {
        return model.data(model.index(rowOf(model, QString::fromLatin1(key))), role);
    };
    // This row stands above the titled sections, so its section is empty.
    EXPECT_EQ(at("overrideDns", SettingsRowsModel::SectionRole), QString());
    EXPECT_EQ(at("listen", SettingsRowsModel::SectionRole), QStringLiteral("Options"));
    EXPECT_EQ(at("geoip", SettingsRowsModel::SectionRole), QStringLiteral("Fallback filter"));
    EXPECT_EQ(at("dnsMode", SettingsRowsModel::BehaviourRole), QStringLiteral("options"));
    EXPECT_EQ(at("dnsMode", SettingsRowsModel::ChoicesRole).toList(),
              (QVariantList{"normal", "fakeIp", "redirHost", "hosts"}));
    EXPECT_EQ(model.check(QStringLiteral("listen"), QString()),
              QStringLiteral("Listen cannot be empty"));
    // An empty result means accepted: the check refuses an empty text but does not ask for a port.
    EXPECT_EQ(model.check(QStringLiteral("listen"), QStringLiteral("no-port")), QString());
}

} // namespace
