#pragma once

#include <boost/describe/enum.hpp>

namespace norvane::foundation {

// Stored by member name. silent exists for the core's log level.
enum class LogLevel { debug, info, warning, error, silent };
BOOST_DESCRIBE_ENUM(LogLevel, debug, info, warning, error, silent)

} // namespace norvane::foundation
