#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace norvane::foundation {

// Base of every error the app raises: a stable UPPER_SNAKE code, a readable message and a
// text form "Name(CODE): message". Callers classify by type or code, never by text.
class AppError : public std::exception {
public:
    AppError(QString code, QString message);
    ~AppError() override = default;

    [[nodiscard]] const QString& code() const noexcept { return m_code; }
    [[nodiscard]] const QString& message() const noexcept { return m_message; }
    [[nodiscard]] virtual QString typeName() const { return QStringLiteral("AppError"); }
    [[nodiscard]] virtual QString toString() const;
    [[nodiscard]] const char* what() const noexcept override;

private:
    QString m_code;
    QString m_message;
    mutable QByteArray m_what;
};

// A bounded wait ran out. The work it bounded is not cancelled.
class TimeoutError : public AppError {
public:
    explicit TimeoutError(QString message, QString code = QStringLiteral("TIMEOUT"))
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("TimeoutError"); }
};

// An operation met a state it cannot go on from (a store that refused a change, a value that
// cannot be read).
class StateError : public AppError {
public:
    explicit StateError(QString message, QString code = QStringLiteral("STATE_ERROR"))
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("StateError"); }
};

// Readable text of any caught error: AppError's text form, what() otherwise.
[[nodiscard]] QString describeError(const std::exception_ptr& error);
// The code of an AppError, or an empty text for any other error.
[[nodiscard]] QString errorCode(const std::exception_ptr& error);

} // namespace norvane::foundation
