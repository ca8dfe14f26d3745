#pragma once

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace norvane::test {

// A certificate and its private key, as objects and as PEM files in the authority's folder.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QString certificatePath;
    QString keyPath;
};

// A certificate authority made at test time (OpenSSL, P-256 keys) that issues server
// certificates into a temporary folder. Clients trust it per request through
// clientConfiguration(); nothing is installed system-wide.
class TestCa {
public:
    struct ServerIdentity {
        QString name = QStringLiteral("server"); // file stem and common name
        QStringList dnsNames{QStringLiteral("localhost")};
        QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost),
                                      QHostAddress(QHostAddress::LocalHostIPv6)};
        // Validity window relative to now, in seconds.
        qint64 notBeforeSeconds = -3600;
        qint64 notAfterSeconds = 30LL * 24 * 3600;
    };

    // A new authority with its own key; files go to a fresh temporary folder.
    explicit TestCa(const QString& commonName = QStringLiteral("Norvane Test CA"));
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // One authority per test program with the usual certificates issued once (key generation
    // and signing are cheap, but every TLS test needs the same few).
    [[nodiscard]] static TestCa& shared();

    [[nodiscard]] TestCertificate issue(const ServerIdentity& wanted) const;

    // Valid for "localhost", 127.0.0.1 and ::1.
    [[nodiscard]] const TestCertificate& server() const;
    // Same names, validity ended yesterday.
    [[nodiscard]] const TestCertificate& expired() const;
    // Same names, valid only from tomorrow.
    [[nodiscard]] const TestCertificate& notYetValid() const;
    // Same names and validity, issued by an unrelated authority.
    [[nodiscard]] const TestCertificate& fromOtherCa() const;

    [[nodiscard]] const QSslCertificate& certificate() const;
    [[nodiscard]] QString certificatePath() const;
    [[nodiscard]] QString folder() const;

    // A client configuration that trusts this authority only.
    [[nodiscard]] QSslConfiguration clientConfiguration() const;
    // A server configuration presenting the certificate.
    [[nodiscard]] static QSslConfiguration serverConfiguration(const TestCertificate& certificate);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace norvane::test
