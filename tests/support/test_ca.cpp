/*
 * Builds a throwaway certificate authority and the server certificates it signs, with OpenSSL
 * doing the work and Qt types holding the results. The constructor makes a self-signed CA and
 * writes its certificate to a temporary folder. issue() makes a new key and certificate, writes
 * both as PEM there and reads them back into Qt objects. The ready-made variants are issued on
 * first use and cached in Impl. The paths handed out are valid only while the TestCa that made
 * them lives, since its folder goes with it.
 */
#include "test_ca.h"

#include <QFile>
#include <optional>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace norvane::test {

namespace {

// These deleters release the OpenSSL objects when check() throws halfway through.
struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using Cert = std::unique_ptr<X509, X509Deleter>;

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test CA: ") + what + " failed");
}

// The key type must agree with the QSsl::Ec that issue() passes when it reads the key back.
Pkey newKey() {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "key generation");
    return key;
}

// value uses OpenSSL's configuration syntax, such as "critical,CA:TRUE". The context supplies the
// certificates from which key identifiers are computed, so cert must already have its public key.
// X509_add_ext() stores a copy, hence the free afterwards; -1 appends.
void addExtension(X509* cert, X509* issuer, int nid, const QByteArray& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Signs a certificate for key; a null issuer makes it self-signed.
Cert makeCertificate(EVP_PKEY* key, const QString& commonName, X509* issuer, EVP_PKEY* issuerKey,
                     qint64 notBefore, qint64 notAfter) {
    Cert cert(X509_new());
    check(cert != nullptr, "certificate allocation");
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear, the serial is a positive DER integer without an extra leading zero
    // byte.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // Both bounds are seconds from now: -86400 is yesterday. The CA's 3650 days come to 315360000,
    // which fits a 32-bit long.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), static_cast<long>(notBefore));
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(notAfter));
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // A self-signed certificate copies its own subject, so the common name has to be added first.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert.get();
    // The subject identifier goes first because a self-signed certificate takes its authority
    // identifier from it.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    // The signature covers the extensions, so a caller that adds more must sign again.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

// The memory belongs to the BIO, so the bytes are copied into the QByteArray before the BIO is
// freed.
QByteArray toPem(X509* cert) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

// No cipher is given, so the key is written unencrypted and loads without a passphrase.
QByteArray toPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

// A short write counts as a failure, so a truncated PEM file is reported here and not later in a
// handshake.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size(),
          "writing a PEM file");
}

constexpr qint64 kDay = 24 * 3600;

} // namespace

struct TestCa::Impl {
    QTemporaryDir dir;
    Pkey key;
    Cert cert;
    QSslCertificate certificate;
    // Mutable so that the const getters can fill them on first use. Nothing locks them, so first
    // calls must not race between threads.
    mutable std::optional<TestCertificate> server, expired, notYetValid, fromOther;
    // Kept because the paths in fromOther point into this authority's folder.
    mutable std::unique_ptr<TestCa> other;
};

TestCa::TestCa(const QString& commonName) : m_impl(std::make_unique<Impl>()) {
    check(m_impl->dir.isValid(), "temporary folder");
    m_impl->key = newKey();
    m_impl->cert =
        makeCertificate(m_impl->key.get(), commonName, nullptr, nullptr, -kDay, 3650 * kDay);
    // makeCertificate added the key identifiers; the authority needs its CA flags as well.
    addExtension(m_impl->cert.get(), m_impl->cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(m_impl->cert.get(), m_impl->cert.get(), NID_key_usage,
                 "critical,keyCertSign,cRLSign");
    // The two extensions just added invalidated the first signature; the PEM must be taken after
    // this one.
    check(X509_sign(m_impl->cert.get(), m_impl->key.get(), EVP_sha256()) > 0, "signing");
    const QByteArray pem = toPem(m_impl->cert.get());
    writeFile(certificatePath(), pem);
    m_impl->certificate = QSslCertificate(pem, QSsl::Pem);
}

TestCa::~TestCa() = default;

// Built on the first call and kept until the process exits, so callers share its cached
// certificates.
TestCa& TestCa::shared() {
    static TestCa ca;
    return ca;
}

// The files are named after wanted.name, so issuing the same name again overwrites the earlier
// pair, and the name "ca" would replace the authority's own ca.crt.
TestCertificate TestCa::issue(const ServerIdentity& wanted) const {
    Pkey key = newKey();
    Cert cert = makeCertificate(key.get(), wanted.name, m_impl->cert.get(), m_impl->key.get(),
                                wanted.notBeforeSeconds, wanted.notAfterSeconds);
    QStringList names;
    for (const QString& dns : wanted.dnsNames)
        names << QStringLiteral("DNS:") + dns;
    for (const QHostAddress& address : wanted.addresses)
        names << QStringLiteral("IP:") + address.toString();
    if (!names.isEmpty())
        addExtension(cert.get(), m_impl->cert.get(), NID_subject_alt_name,
                     names.join(u',').toUtf8());
    addExtension(cert.get(), m_impl->cert.get(), NID_basic_constraints, "CA:FALSE");
    addExtension(cert.get(), m_impl->cert.get(), NID_key_usage,
                 "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), m_impl->cert.get(), NID_ext_key_usage, "serverAuth");
    // Signs again with the CA key, now that the extensions are complete.
    check(X509_sign(cert.get(), m_impl->key.get(), EVP_sha256()) > 0, "signing");

    TestCertificate out;
    const QByteArray certPem = toPem(cert.get());
    const QByteArray keyPem = toPem(key.get());
    out.certificatePath = m_impl->dir.filePath(wanted.name + QStringLiteral(".crt"));
    out.keyPath = m_impl->dir.filePath(wanted.name + QStringLiteral(".key"));
    writeFile(out.certificatePath, certPem);
    writeFile(out.keyPath, keyPem);
    out.certificate = QSslCertificate(certPem, QSsl::Pem);
    out.key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    check(!out.certificate.isNull() && !out.key.isNull(), "reading the PEM back");
    return out;
}

const TestCertificate& TestCa::server() const {
    if (!m_impl->server)
        m_impl->server = issue(ServerIdentity{});
    return *m_impl->server;
}

// The validity ran from 30 days ago to one day ago, so only the end date has passed.
const TestCertificate& TestCa::expired() const {
    if (!m_impl->expired) {
        ServerIdentity wanted;
        wanted.name = QStringLiteral("expired");
        wanted.notBeforeSeconds = -30 * kDay;
        wanted.notAfterSeconds = -kDay;
        m_impl->expired = issue(wanted);
    }
    return *m_impl->expired;
}

// Becomes valid one day after it is issued, so the cached certificate serves its purpose only in a
// process that runs for less than that.
const TestCertificate& TestCa::notYetValid() const {
    if (!m_impl->notYetValid) {
        ServerIdentity wanted;
        wanted.name = QStringLiteral("not-yet-valid");
        wanted.notBeforeSeconds = kDay;
        wanted.notAfterSeconds = 30 * kDay;
        m_impl->notYetValid = issue(wanted);
    }
    return *m_impl->notYetValid;
}

// Has the same default identity as server(), so a client that trusts only this CA rejects it for
// its issuer and not for its name or dates.
const TestCertificate& TestCa::fromOtherCa() const {
    if (!m_impl->fromOther) {
        m_impl->other = std::make_unique<TestCa>(QStringLiteral("Unrelated Test CA"));
        m_impl->fromOther = m_impl->other->server();
    }
    return *m_impl->fromOther;
}

const QSslCertificate& TestCa::certificate() const {
    return m_impl->certificate;
}

QString TestCa::certificatePath() const {
    return m_impl->dir.filePath(QStringLiteral("ca.crt"));
}

QString TestCa::folder() const {
    return m_impl->dir.path();
}

// Replaces the default CA list, so certificates from public authorities are rejected as well.
QSslConfiguration TestCa::clientConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates({m_impl->certificate});
    return config;
}

// VerifyNone concerns the client's certificate: the server does not ask for one.
QSslConfiguration TestCa::serverConfiguration(const TestCertificate& certificate) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate.certificate);
    config.setPrivateKey(certificate.key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

} // namespace norvane::test
