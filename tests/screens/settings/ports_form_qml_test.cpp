/*
 * Runs the port form as a real QML dialog, with clicks and keys sent to its items. Each test opens
 * the form over a bare page, finds items by object name and follows the dialog's pending result
 * through a probe, which is done once the form closes. What was saved is read from the global
 * configuration.
 */
#include "settings_qml_fixture.h"

#include "screens/settings/ports_form_state.h"

using namespace norvane;
using namespace norvane::screens::settings;
using namespace norvane::test;

namespace {

class PortsFormQml : public SettingsQml {
protected:
    // An ASSERT leaves only this function, not the test that called it. The fixture's pointers are
    // ready for use only after a successful return.
    void openForm() {
        QQuickItem* root = loadPage("property Component form: Component { PortsForm {} }", {});
        ASSERT_TRUE(root);
        state = new PortsFormState(scope, resetQuestion(&dialogs), root); // goes with the page
        probe = std::make_unique<TaskProbe<std::optional<QVariant>>>(
            dialogs.commonDialog(root->property("form").value<QQmlComponent*>(),
                                 {{QStringLiteral("state"), QVariant::fromValue(state.data())}}));
        ASSERT_TRUE(opened());
    }
    QQuickItem* field(int index) {
        return overlayItem(("portField" + std::to_string(index)).c_str());
    }
    QString errorUnder(int index) { return field(index)->property("errorText").toString(); }
    [[nodiscard]] static qint64 storedMixedPort() {
        return app::globalState().config().patchTolvekConfig.mixedPort;
    }

    // The page owns the state object, so this is a guarded pointer that turns null when the page
    // deletes it.
    QPointer<PortsFormState> state;
    std::unique_ptr<TaskProbe<std::optional<QVariant>>> probe;
};

TEST_F(PortsFormQml, showsTheMixedPortAndTheOtherFourBehindTheToggle) {
    openForm();
    EXPECT_EQ(overlayItem("dialogTitle")->property("text").toString(), QStringLiteral("Port"));
    EXPECT_TRUE(field(0)->isVisible());
    EXPECT_EQ(field(0)->property("text").toString(), QStringLiteral("7890"));
    EXPECT_FALSE(field(1)->isVisible());

    click(overlayItem("portsShowMore"));
    for (int index = 1; index < 5; ++index)
        EXPECT_TRUE(field(index)->isVisible()) << index;
    // The extra ports are now visible and still hold 0, which is out of range, so the submit is
    // refused with a message under each.
    click(overlayItem("portsSubmit"));
    EXPECT_EQ(errorUnder(1), QStringLiteral("Port must be between 1024 and 49151"));
    EXPECT_EQ(errorUnder(4), QStringLiteral("Tproxy Port must be between 1024 and 49151"));
    EXPECT_FALSE(probe->done()) << "the form stays open";

    // Hiding the untouched extra fields again takes them out of the check, which lets the submit
    // below pass.
    click(overlayItem("portsShowMore"));
    click(field(0));
    // End puts the cursor behind 7890, so Backspace and 1 make it 7891.
    QTest::keyClick(&qml.window(), Qt::Key_End);
    key(Qt::Key_Backspace);
    type(QStringLiteral("1"));
    key(Qt::Key_Return); // Enter in a field submits
    ASSERT_TRUE(waitUntil([&] { return probe->done(); }));
    EXPECT_EQ(storedMixedPort(), 7891);
}

TEST_F(PortsFormQml, resetAsksFirstAndClosesOnlyAfterAConfirmation) {
    // Stored before the form opens, so that a reset to 7890 is a visible change.
    app::globalState().setConfig([] {
        core::Config config;
        config.patchTolvekConfig.mixedPort = 8000;
        return config;
    }());
    openForm();
    click(overlayItem("portsReset"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") != nullptr; }));
    click(overlayItem("tipCancel"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") == nullptr; }));
    // Cancelling the question leaves both the form open and the stored port as it was.
    EXPECT_FALSE(probe->done());
    EXPECT_EQ(storedMixedPort(), 8000);

    click(overlayItem("portsReset"));
    ASSERT_TRUE(waitUntil([&] { return overlayItem("tipDialog") != nullptr; }));
    click(overlayItem("tipConfirm"));
    ASSERT_TRUE(waitUntil([&] { return probe->done(); }));
    EXPECT_EQ(storedMixedPort(), 7890);
}

} // namespace
