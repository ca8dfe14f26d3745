#pragma once

#include "support/fake_command_runner.h"
#include "support/task_driver.h"
#include "system/macos_tools.h"

#include <QFile>
#include <QString>

namespace norvane::test {

// Tool output kept under tests/data/system.
inline QString toolOutput(const QString& name) {
    QFile file(QStringLiteral(NORVANE_TEST_DATA_DIR "/system/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

// Finishes held runs as they come, while record files are written on their worker, until the
// predicate holds (real time, generous limit).
template <typename Pred> bool releaseUntil(FakeCommandRunner& runner, Pred pred, int timeoutMs = 5000) {
    return waitUntil(
        [&] {
            runner.release();
            return pred();
        },
        timeoutMs);
}

// Scripts the macOS tools' usual answers on a fake runner.
inline void answerListings(FakeCommandRunner& runner,
                           const QString& all = toolOutput(QStringLiteral("listallnetworkservices.txt"))) {
    using system::macos_tools::networksetup;
    runner.answerOutput(networksetup, {QStringLiteral("-listallnetworkservices")}, all);
    runner.answerOutput(networksetup, {QStringLiteral("-listnetworkserviceorder")},
                        toolOutput(QStringLiteral("listnetworkserviceorder.txt")));
    runner.answerOutput(system::macos_tools::route, {}, toolOutput(QStringLiteral("route_get_default.txt")));
    for (const char* option : {"-getwebproxy", "-getsecurewebproxy", "-getsocksfirewallproxy"})
        runner.answerOutput(networksetup, {QString::fromLatin1(option)},
                            toolOutput(QStringLiteral("getwebproxy_off.txt")));
    runner.answerOutput(networksetup, {QStringLiteral("-getproxybypassdomains")},
                        toolOutput(QStringLiteral("getproxybypassdomains_none.txt")));
    runner.answerOutput(networksetup, {QStringLiteral("-getdnsservers")},
                        toolOutput(QStringLiteral("getdnsservers_none.txt")));
}

} // namespace norvane::test
