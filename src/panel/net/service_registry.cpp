#include "panel/net/service_registry.h"

#include "foundation/errors/app_error.h"

#include <boost/core/demangle.hpp>

namespace norvane::panel {

QString ServiceRegistry::typeName(const std::type_info& type) {
    QString name = QString::fromStdString(boost::core::demangle(type.name()));
    if (const qsizetype colon = name.lastIndexOf(QStringLiteral("::")); colon >= 0)
        name = name.mid(colon + 2);
    return name;
}

void ServiceRegistry::throwNotRegistered(const std::type_info& type) {
    throw foundation::StateError(QStringLiteral("Service of type ") + typeName(type) +
                                     QStringLiteral(" is not registered"),
                                 QStringLiteral("SERVICE_NOT_REGISTERED"));
}

} // namespace norvane::panel
