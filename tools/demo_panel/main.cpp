// norvane-demo-panel [--config PANEL.yaml] [--state DIR] [--issue-only]
// Serves the demo panel on the loopback port of the panel configuration, over TLS with the
// authority kept in DIR (made on first use: ca.pem is what the demo build pins). With
// --issue-only it makes the authority and the panel's certificate, then ends.
#include "demo_panel.h"

#include "support/test_ca.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using norvane::test::TestCa;
using norvane::test::TestCertificate;

// A file that cannot be opened throws and ends the run through main's catch. An empty file comes
// back as an empty array, which certificateIn then reports as a missing certificate or key.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void copyFile(const QString& from, const QString& to, QFile::Permissions permissions) {
    // QFile::copy refuses to overwrite, so the old target goes first. The result of remove is
    // ignored because a missing target is normal; one that could not be removed makes the copy
    // fail instead.
    QFile::remove(to);
    if (!QFile::copy(from, to) || !QFile::setPermissions(to, permissions))
        throw std::runtime_error("cannot write " + to.toStdString());
}

// The authority and the panel's certificate in DIR, made when one is missing. The authority's
// key is not kept: a new certificate means a new authority (and a rebuilt demo app).
TestCertificate certificateIn(const QString& dir) {
    const QDir folder(dir);
    const QString ca = folder.filePath(QStringLiteral("ca.pem"));
    const QString cert = folder.filePath(QStringLiteral("server.pem"));
    const QString key = folder.filePath(QStringLiteral("server.key"));
    // One missing file replaces all three, since server.pem has to match both server.key and the
    // authority in ca.pem.
    if (!QFile::exists(ca) || !QFile::exists(cert) || !QFile::exists(key)) {
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot make " + dir.toStdString());
        TestCa authority(QStringLiteral("Norvane Demo Panel CA"));
        TestCa::ServerIdentity identity;
        identity.name = QStringLiteral("demo-panel");
        // This is 3600 days of 86,400 seconds, 311,040,000 in all, or a little under ten years.
        identity.notAfterSeconds = 3600LL * 24 * 3600;
        const TestCertificate issued = authority.issue(identity);
        // On a first run ca.pem is written last, so a failure before it leaves it absent and the
        // next start issues the whole set again.
        copyFile(issued.keyPath, key, QFile::ReadOwner | QFile::WriteOwner);
        copyFile(issued.certificatePath, cert,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        copyFile(authority.certificatePath(), ca,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    TestCertificate out;
    const auto chain = QSslCertificate::fromData(readAll(cert), QSsl::Pem);
    if (chain.isEmpty())
        throw std::runtime_error("no certificate in " + cert.toStdString());
    out.certificate = chain.first();
    // The key is parsed as an elliptic curve key; a PEM file of another key type gives a null key
    // and the error below.
    out.key = QSslKey(readAll(key), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (out.key.isNull())
        throw std::runtime_error("no key in " + key.toStdString());
    out.certificatePath = cert;
    out.keyPath = key;
    return out;
}

// The signal handler is a plain function pointer and cannot capture, so the pipe lives at file
// scope. Index 0 is the read end, index 1 the write end.
int signalPipe[2];

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvane-demo-panel"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A panel for trying the client on one machine"));
    parser.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("The plain YAML panel configuration."),
                                    QStringLiteral("file"), QStringLiteral(NORVANE_DEMO_CONFIG));
    // The default is relative, so it depends on the directory the program is started from.
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Folder of the certificate authority."),
                                   QStringLiteral("dir"), QStringLiteral("demo-panel"));
    const QCommandLineOption issueOnly(QStringLiteral("issue-only"),
                                       QStringLiteral("Make the certificates, then end."));
    parser.addOptions({config, state, issueOnly});
    // For --help or an unknown option this call prints its text and exits the process itself.
    parser.process(app);

    try {
        const TestCertificate certificate = certificateIn(parser.value(state));
        // Returning here, before the configuration is read, lets --issue-only work without a
        // configuration file.
        if (parser.isSet(issueOnly))
            return 0;
        auto options = norvane::demo::DemoPanelOptions::fromConfiguration(
            QString::fromUtf8(readAll(parser.value(config))));
        // The options hold only a pointer, so certificate is declared before the panel and
        // outlives it.
        options.certificate = &certificate;
        options.log = [](const QString& line) {
            std::printf("%s\n", line.toUtf8().constData());
            // Flushing each line shows it at once even when stdout is a pipe or a file, where it
            // is otherwise held in a buffer.
            std::fflush(stdout);
        };
        norvane::demo::DemoPanel panel(options);

        // Declared after the panel, the timer is destroyed first, so its lambda never sees a dead
        // reference. It fires every 60,000 ms, once a minute.
        QTimer forget;
        QObject::connect(&forget, &QTimer::timeout, [&panel] { panel.forgetRequests(); });
        forget.start(60'000);

        // SIGINT and SIGTERM end the event loop, so the panel closes its sockets.
        if (::pipe(signalPipe) != 0)
            throw std::runtime_error("cannot make the signal pipe");
        // A signal handler may call only async-signal-safe functions: write is one, Qt's quit is
        // not. The byte's value means nothing; it just makes the read end readable.
        auto onSignal = [](int) { (void)!::write(signalPipe[1], "x", 1); };
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // A signal that arrives before exec is not lost: its byte waits in the pipe, and the
        // notifier quits the loop once it runs.
        QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

        std::printf("norvane-demo-panel: serving %s (sign in as %s / %s)\n",
                    panel.baseUrl().toString().toUtf8().constData(),
                    norvane::demo::DemoPanel::email, norvane::demo::DemoPanel::password);
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "norvane-demo-panel: %s\n", error.what());
        return 1;
    }
}
