#pragma once

#include "foundation/errors/app_error.h"

namespace norvane::system {

// A DNS tool run or step failed; the code says which (see dns_codes).
class MacOSDnsException : public foundation::AppError {
public:
    explicit MacOSDnsException(QString code, QString message = {})
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("MacOSDnsException"); }
    [[nodiscard]] QString toString() const override { return typeName() + u'(' + code() + u')'; }
};

// The DNS restore record on disk is not JSON or not of the record's shape.
class DnsRestoreStoreException : public foundation::AppError {
public:
    explicit DnsRestoreStoreException(QString message = {});
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("DnsRestoreStoreException");
    }
    [[nodiscard]] QString toString() const override { return typeName() + u'(' + code() + u')'; }
};

// The system proxy could not be switched or put back.
class SystemProxyError : public foundation::AppError {
public:
    SystemProxyError(QString code, QString message)
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("SystemProxyError"); }
};

namespace dns_codes {
inline const QString commandFailed = QStringLiteral("MACOS_DNS_COMMAND_FAILED");
inline const QString defaultServiceUnavailable =
    QStringLiteral("MACOS_DNS_DEFAULT_SERVICE_UNAVAILABLE");
inline const QString restoreServiceUnavailable =
    QStringLiteral("MACOS_DNS_RESTORE_SERVICE_UNAVAILABLE");
inline const QString restoreRecordInvalid = QStringLiteral("MACOS_DNS_RESTORE_RECORD_INVALID");
inline const QString operationFailed = QStringLiteral("MACOS_DNS_OPERATION_FAILED");
} // namespace dns_codes

namespace proxy_codes {
inline const QString commandFailed = QStringLiteral("SYSTEM_PROXY_COMMAND_FAILED");
inline const QString unreadableSettings = QStringLiteral("SYSTEM_PROXY_SETTINGS_UNREADABLE");
inline const QString restoreRecordInvalid = QStringLiteral("SYSTEM_PROXY_RESTORE_RECORD_INVALID");
inline const QString restoreFailed = QStringLiteral("SYSTEM_PROXY_RESTORE_FAILED");
} // namespace proxy_codes

// The code a DNS log line names: the exception's own code, else MACOS_DNS_OPERATION_FAILED.
[[nodiscard]] QString dnsLogCode(const std::exception_ptr& error);

} // namespace norvane::system
