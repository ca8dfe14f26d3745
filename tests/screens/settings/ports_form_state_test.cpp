/*
 * Checks the port form's logic without any QML: editing, validation, submit and reset. The form
 * copies the stored ports into texts when it opens, works on those, and writes them back only on a
 * successful submit or a confirmed reset. Extra ports behind the toggle are checked when they are
 * shown or were changed. Each test opens a form, drives it and compares the stored ports as texts,
 * with a signal spy counting the requests to close.
 */
#include "screens/settings/ports_form_state.h"

#include "app/state/state_fixture.h"
#include "support/task_driver.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::screens::settings;
using app::patchTolvekConfigProvider;

namespace {

// Begins with a space because it is appended to a port's label.
const QString range = QStringLiteral(" must be between 1024 and 49151");

class PortsFormStateTest : public test::StateTest {
protected:
    // Replaces the form and its spy, so a reference from an earlier call is no longer valid and
    // the close count starts again at zero. The argument is the answer given to the reset
    // question.
    PortsFormState& open(bool confirm = true) {
        form = std::make_unique<PortsFormState>(scope, [this, confirm]() -> QCoro::Task<bool> {
            ++asked;
            co_return confirm;
        });
        closes = std::make_unique<QSignalSpy>(form.get(), &PortsFormState::closeRequested);
        return *form;
    }
    // Changes a copy of the stored patch, so the settings not named here keep their values.
    void storePorts(qint64 mixed, qint64 port) {
        scope.update(patchTolvekConfigProvider, [&](core::TolvekConfig patch) {
            patch.mixedPort = mixed;
            patch.port = port;
            return patch;
        });
    }
    [[nodiscard]] PortTexts stored() { return portTextsOf(scope.read(patchTolvekConfigProvider)); }
    // Expected texts for all five ports, where "0" stands for a port that is off.
    static PortTexts ports(QString mixed, QString port = QStringLiteral("0")) {
        const QString off = QStringLiteral("0");
        return {std::move(mixed), std::move(port), off, off, off};
    }

    std::unique_ptr<PortsFormState> form;
    std::unique_ptr<QSignalSpy> closes;
    int asked = 0;
};

TEST_F(PortsFormStateTest, theDefaultsSubmitWithTheOtherFourPortsOff) {
    PortsFormState& state = open();
    state.edit(0, QStringLiteral("7899"));
    EXPECT_TRUE(state.submit());
    EXPECT_EQ(stored(), ports(QStringLiteral("7899")));
    EXPECT_EQ(closes->size(), 1);
}

TEST_F(PortsFormStateTest, shownExtraFieldsHoldingZeroBlockTheSubmit) {
    PortsFormState& state = open();
    state.toggleShowMore();
    EXPECT_FALSE(state.submit());
    // The mixed port holds a valid default, so its message is empty while the four zeros fail.
    EXPECT_EQ(state.errors(), (QStringList{"", "Port" + range, "Socks Port" + range,
                                           "Redir Port" + range, "Tproxy Port" + range}));
    EXPECT_EQ(stored(), ports(QStringLiteral("7890")));
    EXPECT_EQ(closes->size(), 0);
    state.toggleShowMore();
    EXPECT_TRUE(state.submit()) << "hidden again, the untouched ports are not checked";
}

// A port edited while shown and then hidden is checked all the same, and shown with its message.
TEST_F(PortsFormStateTest, aHiddenFieldThatWasChangedIsCheckedAndShown) {
    PortsFormState& state = open();
    state.toggleShowMore();
    // Below the lower limit of 1024, so it fails even when the field is hidden.
    state.edit(1, QStringLiteral("80"));
    state.toggleShowMore();
    EXPECT_FALSE(state.submit());
    EXPECT_TRUE(state.showMore());
    EXPECT_EQ(state.errors()[1], "Port" + range);
    EXPECT_EQ(stored(), ports(QStringLiteral("7890")));

    state.edit(1, QStringLiteral("8080"));
    // Editing checks the field again at once, so the message goes without another submit.
    EXPECT_TRUE(state.errors()[1].isEmpty());
    // The refused submit had opened the extra fields, so this toggle hides them again.
    state.toggleShowMore();
    EXPECT_TRUE(state.submit());
    EXPECT_EQ(stored(), ports(QStringLiteral("7890"), QStringLiteral("8080")));
}

TEST_F(PortsFormStateTest, theMixedPortConflictsWithAStoredHiddenPort) {
    storePorts(7890, 7891);
    PortsFormState& state = open();
    // The leading space shows that the text is trimmed before it is compared with the other ports.
    // The conflict appears on editing, before any submit.
    state.edit(0, QStringLiteral(" 7891"));
    EXPECT_EQ(state.errors()[0], QStringLiteral("Please enter a different port"));
    EXPECT_FALSE(state.submit());
    EXPECT_EQ(stored(), ports(QStringLiteral("7890"), QStringLiteral("7891")));
}

TEST_F(PortsFormStateTest, messagesShowOnceAFieldIsEditedAndTheTextsStayAsOpened) {
    PortsFormState& state = open();
    state.toggleShowMore();
    // Only the edited field gets a message. The others hold 0 and are visible too, but stay quiet
    // until they are edited or submitted.
    state.edit(2, QString());
    EXPECT_EQ(state.errors(), (QStringList{"", "", "Socks Port cannot be empty", "", ""}));
    // A change to the store after opening must not overwrite what the user has in the form.
    storePorts(9000, 0);
    EXPECT_EQ(state.texts()[0], QStringLiteral("7890"));
}

TEST_F(PortsFormStateTest, resetStoresTheDefaultsOnlyAfterAConfirmation) {
    storePorts(8000, 8001);
    // Refusal comes first, while the changed ports are still stored. Each round opens a new form
    // with a new spy, so the close count is 0 and then 1.
    for (const bool confirm : {false, true}) {
        PortsFormState& state = open(confirm);
        EXPECT_EQ(test::await(state.reset()), confirm);
        EXPECT_EQ(closes->size(), confirm ? 1 : 0);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stored(), ports(QStringLiteral("7890")));
}

} // namespace
