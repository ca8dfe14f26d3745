#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_result.h"

#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace norvane::panel {

using foundation::AppError;

// The error every panel call raises: code, message, optional details and the error it wraps.
// Text form "XBoardException(CODE: message)", then "\n  Details: {...}" when details are
// present and not empty, then "\n  Original: " + the wrapped error when there is one.
// Two such errors are equal when their codes and messages are.
class PanelApiException : public AppError {
public:
    static constexpr const char* apiCode = "API_ERROR";
    static constexpr const char* networkCode = "NETWORK_ERROR";
    static constexpr const char* authCode = "AUTH_ERROR";

    PanelApiException(QString code, QString message,
                      std::optional<nlohmann::ordered_json> details = std::nullopt,
                      std::exception_ptr original = {}, QString stackTrace = {});

    [[nodiscard]] const std::optional<nlohmann::ordered_json>& details() const { return m_details; }
    [[nodiscard]] const std::exception_ptr& original() const { return m_original; }
    [[nodiscard]] const QString& stackTrace() const { return m_stackTrace; }
    // The integer `statusCode` of the details, when there is one.
    [[nodiscard]] std::optional<int> detailsStatus() const;

    [[nodiscard]] QString typeName() const override { return QStringLiteral("XBoardException"); }
    [[nodiscard]] QString toString() const override;
    // "Name(CODE: message)": the head line of every panel error's text form.
    [[nodiscard]] QString headLine() const;

    // Maps any failure of a panel request into the family; never fails. The answer holds a
    // PanelApiException or one of its members (an existing one is passed unchanged).
    [[nodiscard]] static std::exception_ptr fromError(const std::exception_ptr& error);
    // What the panel API classes raise: an existing panel error unchanged, anything else as
    // API_ERROR with the operation's prefix before the failure's text.
    [[nodiscard]] static std::exception_ptr wrap(const std::exception_ptr& error,
                                                 const QString& prefix);

    bool operator==(const PanelApiException& other) const {
        return code() == other.code() && message() == other.message();
    }

private:
    std::optional<nlohmann::ordered_json> m_details;
    std::exception_ptr m_original;
    QString m_stackTrace;
};

// A panel request that failed in transport: no connection, a time-out, a refused request, or an
// answer whose status is a failure. The HTTP layer raises it; fromError maps it.
class PanelTransportError : public AppError {
public:
    PanelTransportError(QString kindDescription, QString message = {},
                        std::optional<int> statusCode = std::nullopt,
                        std::exception_ptr inner = {});

    [[nodiscard]] const QString& kindDescription() const { return m_kind; }
    [[nodiscard]] const std::optional<int>& statusCode() const { return m_status; }
    [[nodiscard]] const std::exception_ptr& inner() const { return m_inner; }
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("PanelTransportError");
    }

private:
    QString m_kind;
    std::optional<int> m_status;
    std::exception_ptr m_inner;
};

class XBoardNetworkException final : public PanelApiException {
public:
    XBoardNetworkException(QString message, std::optional<int> statusCode = std::nullopt,
                           std::optional<nlohmann::ordered_json> details = std::nullopt,
                           std::exception_ptr original = {});
    [[nodiscard]] const std::optional<int>& statusCode() const { return m_status; }
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("XBoardNetworkException");
    }
    [[nodiscard]] QString toString() const override;

private:
    std::optional<int> m_status;
};

class XBoardAuthException final : public PanelApiException {
public:
    explicit XBoardAuthException(QString message, std::exception_ptr original = {});
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("XBoardAuthException");
    }
    [[nodiscard]] QString toString() const override { return headLine(); }
};

// The failure of a panel key-value storage call: code STORAGE_ERROR, the operation ("read",
// "write" or "delete") and the key. Details and the wrapped error are not printed.
class XBoardStorageException final : public PanelApiException {
public:
    static constexpr const char* storageCode = "STORAGE_ERROR";

    XBoardStorageException(QString message, QString operation, QString key,
                           std::exception_ptr original = {}, QString stackTrace = {});

    [[nodiscard]] const QString& operation() const { return m_operation; }
    [[nodiscard]] const QString& key() const { return m_key; }
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("XBoardStorageException");
    }
    [[nodiscard]] QString toString() const override;

private:
    QString m_operation;
    QString m_key;
};

template <typename T> using StorageResult = foundation::StorageResult<T, XBoardStorageException>;

// Configuration and endpoint errors: "Name(CODE): message".
class XBoardHttpServiceNotReadyException final : public AppError {
public:
    explicit XBoardHttpServiceNotReadyException(
        QString message, QString code = QStringLiteral("XB_ENDPOINT_NOT_READY"))
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("XBoardHttpServiceNotReadyException");
    }
};

class XBoardNetworkConfigException final : public AppError {
public:
    static constexpr const char* loadFailed = "XB_NETWORK_CONFIG_LOAD_FAILED";
    static constexpr const char* secretsMissing = "XB_NETWORK_CONFIG_SECRETS_MISSING";
    XBoardNetworkConfigException(QString code, QString message)
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("XBoardNetworkConfigException");
    }
};

class EndpointValidationException final : public AppError {
public:
    EndpointValidationException(QString code, QString message)
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("EndpointValidationException");
    }
};

// The failure kind the repositories raise, for screens to branch on.
class BackendFailure final : public AppError {
public:
    enum class Kind { unauthenticated, network, malformed, service, validation };

    [[nodiscard]] static BackendFailure unauthenticated() {
        return BackendFailure(Kind::unauthenticated);
    }
    [[nodiscard]] static BackendFailure network() { return BackendFailure(Kind::network); }
    [[nodiscard]] static BackendFailure malformed() { return BackendFailure(Kind::malformed); }
    [[nodiscard]] static BackendFailure service(std::optional<QString> code = std::nullopt,
                                                std::optional<QString> message = std::nullopt);
    // A value given to a repository that it cannot use, naming the field.
    [[nodiscard]] static BackendFailure validation(QString field);
    // A caught BackendFailure passes unchanged; everything else is classified.
    [[nodiscard]] static BackendFailure fromError(const std::exception_ptr& error);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const std::optional<QString>& serviceCode() const { return m_serviceCode; }
    [[nodiscard]] const std::optional<QString>& serviceMessage() const { return m_serviceMessage; }
    [[nodiscard]] const QString& field() const { return m_field; }
    [[nodiscard]] QString typeName() const override { return QStringLiteral("BackendFailure"); }
    [[nodiscard]] QString toString() const override;

    bool operator==(const BackendFailure& other) const {
        return m_kind == other.m_kind && m_serviceCode == other.m_serviceCode &&
               m_serviceMessage == other.m_serviceMessage && m_field == other.m_field;
    }

private:
    explicit BackendFailure(Kind kind, std::optional<QString> code = std::nullopt,
                            std::optional<QString> message = std::nullopt);

    Kind m_kind;
    std::optional<QString> m_serviceCode;
    std::optional<QString> m_serviceMessage;
    QString m_field;
};

// The details map in the panel client's form: {key: value, ...}, texts unquoted.
[[nodiscard]] QString detailsText(const nlohmann::ordered_json& details);

} // namespace norvane::panel
