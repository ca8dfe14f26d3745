/*
 * Checks against a real X server that a global hotkey held by one X11GlobalHotkeys instance is
 * refused to another, and becomes available once the first lets go. PrivateXServer starts Xvfb and
 * supplies the display name that both instances connect to. The code is compiled only where
 * NORVANE_HAVE_X11 is defined, and the test skips itself when no server came up.
 */
#include "foundation/errors/app_error.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/hid_usage.h"

#if defined(NORVANE_HAVE_X11)
#include "system/x11_global_hotkeys.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::system;
using foundation::KeyboardModifier;

namespace {

// A private X server for the test, when Xvfb is installed. The server picks a free display
// itself and writes its number once it accepts connections, so parallel runs never share one.
class PrivateXServer {
public:
    // Every failure, be it no Xvfb, no start, an early exit or no number within ten seconds,
    // leaves name empty.
    PrivateXServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!process.waitForStarted(3000))
            return;
        QByteArray out;
        test::waitUntil(
            [&] {
                // The number may arrive in pieces, and the newline shows that it is complete: "99"
                // and a newline give the name ":99".
                out += process.readAllStandardOutput();
                return out.contains('\n') || process.state() != QProcess::Running;
            },
            10000);
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok && process.state() == QProcess::Running)
            name = QByteArrayLiteral(":") + QByteArray::number(number);
    }
    ~PrivateXServer() {
        process.terminate();
        process.waitForFinished(3000);
    }
    QProcess process;
    QByteArray name;
};

TEST(X11Hotkeys, ATakenCombinationFailsAndAFreeOneRegisters) {
    PrivateXServer server;
    if (server.name.isEmpty())
        GTEST_SKIP() << "no Xvfb";
    // Two instances on one display act as two rival programs. They are declared after the server,
    // so they are destroyed before it stops.
    X11GlobalHotkeys first(server.name), second(server.name);
    ASSERT_TRUE(first.isAvailable());
    const HotKeyRegistration ctrlA{QStringLiteral("a"), hid::keyA, {KeyboardModifier::control}};
    test::await(first.registerHotKey(ctrlA, [](const HotKeyRegistration&) {}));
    try {
        test::await(second.registerHotKey(ctrlA, [](const HotKeyRegistration&) {}));
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        ADD_FAILURE() << "a taken combination registered";
    } catch (const foundation::AppError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("HOTKEY_REGISTRATION_FAILED"));
    }
    // A refusal must not spoil the instance: it can still register a free combination.
    const HotKeyRegistration ctrlF{QStringLiteral("f"), hid::keyF, {KeyboardModifier::control}};
    EXPECT_NO_THROW(test::await(second.registerHotKey(ctrlF, [](const HotKeyRegistration&) {})));

    // Once released, the combination is free again.
    test::await(first.unregisterAll());
    EXPECT_NO_THROW(test::await(second.registerHotKey(ctrlA, [](const HotKeyRegistration&) {})));

    // The fn modifier has its own error code, so a caller can tell it from a combination that is
    // taken.
    const HotKeyRegistration withFn{QStringLiteral("x"), hid::keyA, {KeyboardModifier::fn}};
    try {
        test::await(second.registerHotKey(withFn, [](const HotKeyRegistration&) {}));
        ADD_FAILURE() << "fn registered";
    } catch (const foundation::AppError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("HOTKEY_MODIFIER_UNSUPPORTED"));
    }
}

} // namespace
#endif
