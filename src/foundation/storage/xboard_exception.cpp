#include "foundation/storage/xboard_exception.h"

namespace norvane::foundation {

QString detailsText(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_object()) {
        QString out = QStringLiteral("{");
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += QString::fromStdString(key) + QStringLiteral(": ") + detailsText(item);
        }
        return out + u'}';
    }
    return QString::fromStdString(value.dump());
}

XBoardException::XBoardException(QString code, QString message,
                                 std::optional<nlohmann::ordered_json> details,
                                 std::exception_ptr original, QString stackTrace)
    : AppError(std::move(code), std::move(message)), m_details(std::move(details)),
      m_original(std::move(original)), m_stackTrace(std::move(stackTrace)) {}

QString XBoardException::headLine() const {
    return typeName() + u'(' + code() + QStringLiteral(": ") + message() + u')';
}

QString XBoardException::toString() const {
    QString out = headLine();
    if (m_details && !m_details->empty())
        out += QStringLiteral("\n  Details: ") + detailsText(*m_details);
    if (m_original)
        out += QStringLiteral("\n  Original: ") + describeError(m_original);
    return out;
}

XBoardStorageException::XBoardStorageException(QString message, QString operation, QString key,
                                               std::exception_ptr original, QString stackTrace)
    : XBoardException(QString::fromLatin1(storageCode), std::move(message), std::nullopt,
                      std::move(original), std::move(stackTrace)),
      m_operation(std::move(operation)), m_key(std::move(key)) {}

QString XBoardStorageException::toString() const {
    return headLine() + QStringLiteral("\n  Operation: ") + m_operation +
           QStringLiteral("\n  Key: ") + m_key;
}

} // namespace norvane::foundation
