#include "core/peer_credentials.h"

#include <sys/socket.h>
#include <sys/types.h>
#if defined(__APPLE__)
#include <sys/un.h>
#endif

namespace norvane::core {

std::optional<qint64> peerProcessId(qintptr socketDescriptor) {
    const int fd = static_cast<int>(socketDescriptor);
    if (fd < 0)
        return std::nullopt;
#if defined(__linux__)
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return std::nullopt;
    return static_cast<qint64>(credentials.pid);
#elif defined(__APPLE__)
    pid_t pid = 0;
    socklen_t length = sizeof(pid);
    if (::getsockopt(fd, SOL_LOCAL, LOCAL_PEERPID, &pid, &length) != 0)
        return std::nullopt;
    return static_cast<qint64>(pid);
#else
    return std::nullopt;
#endif
}

} // namespace norvane::core
