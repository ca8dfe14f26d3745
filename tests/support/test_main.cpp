#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// What a test handed to deleteLater is deleted once the test and its fixture are gone, as the
// app's event loop would: otherwise the leak checker counts it as lost.
class DeferredDeletes : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// One main for every test program: the Qt application object exists offscreen, so tests can
// run event loops, await tasks and load QML.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
    return RUN_ALL_TESTS();
}
