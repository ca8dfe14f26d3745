#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// One main for every test program: the Qt application object exists offscreen, so tests can
// run event loops, await tasks and load QML.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
