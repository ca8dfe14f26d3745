#pragma once

#include "foundation/async/clock.h"
#include "foundation/errors/app_error.h"

namespace norvane::core {

// A line from the core that breaks the protocol (not JSON, unknown method, bad id, bad UTF-8).
class CoreMessageException : public foundation::AppError {
public:
    explicit CoreMessageException(QString message)
        : AppError(QStringLiteral("CORE_MESSAGE_INVALID"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("CoreMessageException");
    }
};

// Base of the core service's own errors.
class CoreServiceException : public foundation::AppError {
public:
    explicit CoreServiceException(QString message,
                                  QString code = QStringLiteral("CORE_SERVICE_ERROR"))
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("CoreServiceException");
    }
};

class CoreStartException : public CoreServiceException {
public:
    explicit CoreStartException(QString message)
        : CoreServiceException(std::move(message), QStringLiteral("CORE_START_FAILED")) {}
    static CoreStartException failed(const QString& cause) {
        return CoreStartException(QStringLiteral("Core start failed: ") + cause);
    }
    static CoreStartException closedBeforeReady() {
        return CoreStartException(QStringLiteral("Core connection closed before becoming ready"));
    }
    [[nodiscard]] QString typeName() const override { return QStringLiteral("CoreStartException"); }
};

class CoreNotConnectedException : public CoreServiceException {
public:
    CoreNotConnectedException()
        : CoreServiceException(QStringLiteral("Core socket not connected"),
                               QStringLiteral("CORE_NOT_CONNECTED")) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("CoreNotConnectedException");
    }
};

class CoreTimeoutException : public CoreServiceException {
public:
    explicit CoreTimeoutException(foundation::Micros timeout);
    [[nodiscard]] foundation::Micros timeout() const { return m_timeout; }
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("CoreTimeoutException");
    }

private:
    foundation::Micros m_timeout;
};

// A request whose outcome only an answer can tell (a configuration check, a change) got none:
// the caller must not read that as success.
class CoreNoAnswerException : public CoreServiceException {
public:
    explicit CoreNoAnswerException(const QString& method)
        : CoreServiceException(QStringLiteral("The core gave no answer to ") + method,
                               QStringLiteral("CORE_NO_ANSWER")) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("CoreNoAnswerException");
    }
};

// The core refused a configuration; the message is the core's answer.
class CoreConfigException : public foundation::AppError {
public:
    explicit CoreConfigException(QString message)
        : AppError(QStringLiteral("CORE_CONFIG_REJECTED"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("CoreConfigException");
    }
    [[nodiscard]] QString toString() const override {
        return QStringLiteral("CoreConfigException: ") + message();
    }
};

// A provider of a profile names a file outside the core's home directory. The core may run with
// elevated rights, so a subscription must not choose where it reads or writes.
class ProviderPathException : public foundation::AppError {
public:
    explicit ProviderPathException(QString message)
        : AppError(QStringLiteral("PROVIDER_PATH_REJECTED"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("ProviderPathException");
    }
};

// The geodata files of the core's home directory could not be installed or verified.
class GeoAssetException : public foundation::AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override { return QStringLiteral("GeoAssetException"); }
};

namespace geo_asset_codes {
inline const QString homeDirUnavailable = QStringLiteral("GEO_HOME_DIR_UNAVAILABLE");
inline const QString revisionUnavailable = QStringLiteral("GEO_ASSET_REVISION_UNAVAILABLE");
inline const QString bundleReadFailed = QStringLiteral("GEO_ASSET_BUNDLE_READ_FAILED");
inline const QString writeFailed = QStringLiteral("GEO_ASSET_WRITE_FAILED");
inline const QString verifyFailed = QStringLiteral("GEO_ASSET_VERIFY_FAILED");
} // namespace geo_asset_codes

} // namespace norvane::core
