#include "core/core_errors.h"

#include "foundation/util/format.h"

namespace norvane::core {

CoreTimeoutException::CoreTimeoutException(foundation::Micros timeout)
    : CoreServiceException(QStringLiteral("timed out after ") + foundation::formatDuration(timeout),
                           QStringLiteral("CORE_TIMEOUT")),
      m_timeout(timeout) {}

} // namespace norvane::core
