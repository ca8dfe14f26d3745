/*
 * Stores a window's size and optional position as a comparable value, starting at 850 by 800.
 */
#pragma once

#include "foundation/records/json_codec.h"

#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::foundation {

struct WindowProps {
    double width = 850.0;
    double height = 800.0;
    // 0.0 is a real coordinate and compares as different from none.
    std::optional<double> top;
    std::optional<double> left;

    bool operator==(const WindowProps&) const = default;
};
BOOST_DESCRIBE_STRUCT(WindowProps, (), (width, height, top, left))

} // namespace norvane::foundation
