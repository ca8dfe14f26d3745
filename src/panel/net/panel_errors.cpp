#include "panel/net/panel_errors.h"

namespace norvane::panel {

using foundation::describeError;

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

PanelApiException::PanelApiException(QString code, QString message,
                                     std::optional<nlohmann::ordered_json> details,
                                     std::exception_ptr original, QString stackTrace)
    : AppError(std::move(code), std::move(message)), m_details(std::move(details)),
      m_original(std::move(original)), m_stackTrace(std::move(stackTrace)) {}

std::optional<int> PanelApiException::detailsStatus() const {
    if (!m_details || !m_details->is_object())
        return std::nullopt;
    const auto found = m_details->find("statusCode");
    if (found == m_details->end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<int>();
}

QString PanelApiException::headLine() const {
    return typeName() + u'(' + code() + QStringLiteral(": ") + message() + u')';
}

QString PanelApiException::toString() const {
    QString out = headLine();
    if (m_details && !m_details->empty())
        out += QStringLiteral("\n  Details: ") + detailsText(*m_details);
    if (m_original)
        out += QStringLiteral("\n  Original: ") + describeError(m_original);
    return out;
}

std::exception_ptr PanelApiException::fromError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PanelApiException&) {
        return error;
    } catch (const PanelTransportError& failure) {
        const QString innerText = failure.inner() ? describeError(failure.inner()) : QString();
        if (!failure.statusCode()) {
            QString message = !innerText.isEmpty()           ? innerText
                              : !failure.message().isEmpty() ? failure.message()
                                                             : failure.kindDescription();
            return std::make_exception_ptr(
                XBoardNetworkException(std::move(message), std::nullopt, std::nullopt, error));
        }
        const int status = *failure.statusCode();
        QString message = !failure.message().isEmpty() ? failure.message()
                          : !innerText.isEmpty()       ? innerText
                                                       : QStringLiteral("请求失败");
        if (status == 401)
            return std::make_exception_ptr(XBoardAuthException(std::move(message), error));
        if (status < 400 || status > 499)
            return std::make_exception_ptr(
                XBoardNetworkException(std::move(message), status, std::nullopt, error));
        return std::make_exception_ptr(
            PanelApiException(QString::fromLatin1(apiCode), std::move(message),
                              nlohmann::ordered_json{{"statusCode", status}}, error));
    } catch (...) {
        return std::make_exception_ptr(PanelApiException(
            QString::fromLatin1(apiCode), describeError(error), std::nullopt, error));
    }
}

std::exception_ptr PanelApiException::wrap(const std::exception_ptr& error, const QString& prefix) {
    try {
        std::rethrow_exception(error);
    } catch (const PanelApiException&) {
        return error;
    } catch (...) {
        return std::make_exception_ptr(PanelApiException(
            QString::fromLatin1(apiCode), prefix + describeError(error), std::nullopt, error));
    }
}

PanelTransportError::PanelTransportError(QString kindDescription, QString message,
                                         std::optional<int> statusCode, std::exception_ptr inner)
    : AppError(QStringLiteral("TRANSPORT_ERROR"), std::move(message)),
      m_kind(std::move(kindDescription)), m_status(statusCode), m_inner(std::move(inner)) {}

XBoardNetworkException::XBoardNetworkException(QString message, std::optional<int> statusCode,
                                               std::optional<nlohmann::ordered_json> details,
                                               std::exception_ptr original)
    : PanelApiException(QString::fromLatin1(networkCode), std::move(message), std::move(details),
                        std::move(original)),
      m_status(statusCode) {}

QString XBoardNetworkException::toString() const {
    QString out = headLine();
    if (m_status)
        out += QStringLiteral("\n  Status: ") + QString::number(*m_status);
    if (details() && !details()->empty())
        out += QStringLiteral("\n  Details: ") + detailsText(*details());
    return out;
}

XBoardAuthException::XBoardAuthException(QString message, std::exception_ptr original)
    : PanelApiException(QString::fromLatin1(authCode), std::move(message), std::nullopt,
                        std::move(original)) {}

XBoardStorageException::XBoardStorageException(QString message, QString operation, QString key,
                                               std::exception_ptr original, QString stackTrace)
    : PanelApiException(QString::fromLatin1(storageCode), std::move(message), std::nullopt,
                        std::move(original), std::move(stackTrace)),
      m_operation(std::move(operation)), m_key(std::move(key)) {}

QString XBoardStorageException::toString() const {
    return headLine() + QStringLiteral("\n  Operation: ") + m_operation +
           QStringLiteral("\n  Key: ") + m_key;
}

namespace {

QString kindCode(BackendFailure::Kind kind) {
    switch (kind) {
    case BackendFailure::Kind::unauthenticated:
        return QStringLiteral("BE_UNAUTHENTICATED");
    case BackendFailure::Kind::network:
        return QStringLiteral("BE_NETWORK");
    case BackendFailure::Kind::malformed:
        return QStringLiteral("BE_MALFORMED");
    case BackendFailure::Kind::validation:
        return QStringLiteral("BE_VALIDATION");
    case BackendFailure::Kind::service:
        break;
    }
    return QStringLiteral("BE_SERVICE");
}

} // namespace

BackendFailure::BackendFailure(Kind kind, std::optional<QString> code,
                               std::optional<QString> message)
    : AppError(kindCode(kind), message.value_or(QString())), m_kind(kind),
      m_serviceCode(std::move(code)), m_serviceMessage(std::move(message)) {}

BackendFailure BackendFailure::service(std::optional<QString> code,
                                       std::optional<QString> message) {
    return BackendFailure(Kind::service, std::move(code), std::move(message));
}

BackendFailure BackendFailure::validation(QString field) {
    BackendFailure out(Kind::validation, std::nullopt, field);
    out.m_field = std::move(field);
    out.m_serviceMessage.reset();
    return out;
}

BackendFailure BackendFailure::fromError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const BackendFailure& failure) {
        return failure;
    } catch (const XBoardAuthException&) {
        return unauthenticated();
    } catch (const XBoardNetworkException&) {
        return network();
    } catch (const PanelApiException& panel) {
        const std::optional<int> status = panel.detailsStatus();
        if (status == 401 || status == 403)
            return unauthenticated();
        return service(panel.code(), panel.message());
    } catch (...) {
        return malformed();
    }
}

QString BackendFailure::toString() const {
    if (m_kind == Kind::validation)
        return code() + u'(' + m_field + u')';
    if (m_kind != Kind::service)
        return code();
    return code() + u'(' + m_serviceCode.value_or(QString()) + QStringLiteral(": ") +
           m_serviceMessage.value_or(QString()) + u')';
}

} // namespace norvane::panel
