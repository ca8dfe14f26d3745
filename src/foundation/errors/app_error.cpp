#include "foundation/errors/app_error.h"

namespace norvane::foundation {

AppError::AppError(QString code, QString message)
    : m_code(std::move(code)), m_message(std::move(message)) {}

QString AppError::toString() const {
    return typeName() + u'(' + m_code + QStringLiteral("): ") + m_message;
}

const char* AppError::what() const noexcept {
    try {
        if (m_what.isEmpty())
            m_what = toString().toUtf8();
        return m_what.constData();
    } catch (...) {
        return "AppError";
    }
}

QString describeError(const std::exception_ptr& error) {
    if (!error)
        return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorCode(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.code();
    } catch (...) {
        return {};
    }
}

} // namespace norvane::foundation
