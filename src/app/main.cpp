#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVIX"));
    QApplication::setOrganizationName(QStringLiteral("Norvane"));

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] {
            norvane::foundation::AppLogger::log(QStringLiteral("failed to load the main window"),
                                                norvane::foundation::LogLevel::error);
            QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    return QApplication::exec();
}
