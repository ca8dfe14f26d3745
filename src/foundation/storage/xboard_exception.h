#pragma once

#include "foundation/errors/app_error.h"

#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace norvane::foundation {

// The panel client's base error: code, message, optional details and the error it wraps.
// Text form "XBoardException(CODE: message)", then "\n  Details: {...}" when details are
// present and not empty, then "\n  Original: " + the wrapped error when there is one.
// Two such errors are equal when their codes and messages are.
class XBoardException : public AppError {
public:
    XBoardException(QString code, QString message,
                    std::optional<nlohmann::ordered_json> details = std::nullopt,
                    std::exception_ptr original = {}, QString stackTrace = {});

    [[nodiscard]] const std::optional<nlohmann::ordered_json>& details() const { return m_details; }
    [[nodiscard]] const std::exception_ptr& original() const { return m_original; }
    [[nodiscard]] const QString& stackTrace() const { return m_stackTrace; }

    [[nodiscard]] QString typeName() const override { return QStringLiteral("XBoardException"); }
    [[nodiscard]] QString toString() const override;
    // "Name(CODE: message)": the head line of every panel error's text form.
    [[nodiscard]] QString headLine() const;

    bool operator==(const XBoardException& other) const {
        return code() == other.code() && message() == other.message();
    }

private:
    std::optional<nlohmann::ordered_json> m_details;
    std::exception_ptr m_original;
    QString m_stackTrace;
};

// The failure of a panel key-value storage call: code STORAGE_ERROR, the operation ("read",
// "write" or "delete") and the key. Details and the wrapped error are not printed.
class XBoardStorageException final : public XBoardException {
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

// The details map in the panel client's form: {key: value, ...}, texts unquoted.
[[nodiscard]] QString detailsText(const nlohmann::ordered_json& details);

} // namespace norvane::foundation
