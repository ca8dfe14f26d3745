#pragma once

#include <QtGlobal>
#include <optional>

namespace norvane::core {

// The process id of the peer of a connected unix-domain socket, as the kernel reports it;
// none where the platform cannot tell.
[[nodiscard]] std::optional<qint64> peerProcessId(qintptr socketDescriptor);
// The user id of that peer; none where the platform cannot tell.
[[nodiscard]] std::optional<qint64> peerUserId(qintptr socketDescriptor);

} // namespace norvane::core
