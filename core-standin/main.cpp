#include "scenario.h"
#include "standin_core.h"

#include <QCoreApplication>
#include <cstdio>

// NorvaneCore SOCKET_PATH — connects back to the client at SOCKET_PATH and answers its requests.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: NorvaneCore SOCKET_PATH\n");
        return 2;
    }
    norvane::standin::StandinCore core(
        args[1], norvane::standin::Scenario::parse(qEnvironmentVariable("NORVANE_CORE_SCENARIO")));
    core.run();
    return app.exec();
}
