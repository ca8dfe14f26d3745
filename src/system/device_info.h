#pragma once

#include <optional>

namespace norvane::system {

// The operating system's major version: macOS's own (10, 11, 12, ...), the kernel's elsewhere;
// nothing when the platform does not tell. The title-bar choice at start-up and the core's set-up
// read it.
[[nodiscard]] std::optional<int> operatingSystemMajorVersion();

} // namespace norvane::system
