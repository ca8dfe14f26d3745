/*
 * Asks the kernel for the process and user id at the other end of a unix-domain socket. Linux
 * answers both questions from one credentials record, macOS needs a separate call for each, and
 * other platforms give none. An invalid descriptor or a failed call also gives none, so callers
 * cannot tell these cases apart.
 */
#include "core/peer_credentials.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <sys/un.h>
#endif

namespace norvane::core {

namespace {
#if defined(__linux__)
std::optional<ucred> credentialsOf(qintptr socketDescriptor) {
    const int fd = static_cast<int>(socketDescriptor);
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The length goes in as the buffer size and comes back as the bytes written; a partly filled
    // record is refused.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return std::nullopt;
    return credentials;
}
#endif
} // namespace

std::optional<qint64> peerProcessId(qintptr socketDescriptor) {
#if defined(__linux__)
    // Linux records the credentials when the connection is made, so the process may have ended
    // since.
    if (const auto credentials = credentialsOf(socketDescriptor))
        return static_cast<qint64>(credentials->pid);
    return std::nullopt;
#elif defined(__APPLE__)
    const int fd = static_cast<int>(socketDescriptor);
    pid_t pid = 0;
    socklen_t length = sizeof(pid);
    if (fd < 0 || ::getsockopt(fd, SOL_LOCAL, LOCAL_PEERPID, &pid, &length) != 0)
        return std::nullopt;
    return static_cast<qint64>(pid);
#else
    return std::nullopt;
#endif
}

std::optional<qint64> peerUserId(qintptr socketDescriptor) {
#if defined(__linux__)
    if (const auto credentials = credentialsOf(socketDescriptor))
        return static_cast<qint64>(credentials->uid);
    return std::nullopt;
#elif defined(__APPLE__)
    const int fd = static_cast<int>(socketDescriptor);
    uid_t uid = 0;
    gid_t gid = 0;
    // The call fills in both ids, so the group id needs a place although it is not returned.
    if (fd < 0 || ::getpeereid(fd, &uid, &gid) != 0)
        return std::nullopt;
    return static_cast<qint64>(uid);
#else
    return std::nullopt;
#endif
}

} // namespace norvane::core
