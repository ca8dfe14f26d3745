// norvane-shot QMLFILE OUT.png [WIDTHxHEIGHT]: loads the page, waits for it to settle and saves
// a grab of its window. An Item root is shown in a window of the given size.
#include <QApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: norvane-shot QMLFILE OUT.png [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    int width = 1000, height = 700;
    if (argc > 3) {
        const QStringList parts = QString::fromLocal8Bit(argv[3]).split(u'x');
        if (parts.size() == 2) {
            width = parts[0].toInt();
            height = parts[1].toInt();
        }
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(NORVANE_QML_IMPORT_DIR));
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    QObject* root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow* window = qobject_cast<QQuickWindow*>(root);
    QQuickView* view = nullptr;
    if (!window) {
        auto* item = qobject_cast<QQuickItem*>(root);
        if (!item) {
            std::fprintf(stderr, "root is neither a window nor an item\n");
            return 1;
        }
        view = new QQuickView(&engine, nullptr);
        item->setParentItem(view->contentItem());
        item->setSize(QSizeF(width, height));
        view->resize(width, height);
        window = view;
    } else {
        window->resize(width, height);
    }
    window->show();
    // NORVANE_SHOT_MS waits longer, for pages whose animations render slowly (shader effects
    // on a software GPU).
    const int settleMs = qEnvironmentVariableIntValue("NORVANE_SHOT_MS");
    QTimer::singleShot(settleMs > 0 ? settleMs : 800, [&] {
        const QImage image = window->grabWindow();
        const bool ok = image.save(out);
        std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write",
                     qPrintable(out));
        QCoreApplication::exit(ok ? 0 : 1);
    });
    return QApplication::exec();
}
