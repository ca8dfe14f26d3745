#include "panel/subscription/first_success.h"

namespace norvane::panel {

QString failureTypeName(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& app) {
        return app.typeName();
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

} // namespace norvane::panel
