#pragma once

#include "framework/system/UniqueFd.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

// The socket that stands for a findable top-level window: a SOCK_SEQPACKET
// socket in the abstract Unix namespace named "tavro/<uid>/<SHA-1 of the
// UTF-8 caption in hex>". Abstract names need no file and vanish with the
// listener, so a crashed program leaves nothing stale behind. Anyone on the
// machine may connect to an abstract name, so both ends check the other's
// uid (SO_PEERCRED) before they trust it.
class CIpcSocket
{
public:
    struct Address
    {
        sockaddr_un Raw{};
        socklen_t Length = 0;
    };

    enum class EConnect
    {
        Connected,
        NotFound, // nobody listens on the caption
        Refused,  // the listener belongs to another user
        TimedOut, // the listener's queue stayed full
        Failed,
    };

    // Programs started with this variable set find and listen only among
    // programs started with the same value: test runs set a private one so
    // they never reach, nor are reached by, the user's own running copies.
    static constexpr const char* NAMESPACE_VARIABLE = "TAVRO_IPC_NAMESPACE";

    // The abstract name of caption for user uid in the namespace of this
    // process's environment, e.g. "tavro/1000/3f2a..." when none is set and
    // "tavro/1000/<SHA-1 of the namespace>/3f2a..." otherwise.
    static std::string NameFor(const std::string& caption, uid_t uid);
    static std::string NameFor(const std::string& caption, uid_t uid, const std::string& space);
    static std::string NamespaceFromEnvironment();
    static Address AddressFor(const std::string& caption, uid_t uid);

    // Connects to the window of caption owned by this user. On Connected the
    // socket is in fd, non-blocking and close-on-exec.
    static EConnect Connect(const std::string& caption, std::chrono::milliseconds timeout, CUniqueFd& fd);

    // Who is at the other end of a connected socket, as the kernel saw it
    // when the connection was made.
    struct Credentials
    {
        pid_t Pid = 0;
        uid_t Uid = 0;
    };

    // The process and effective uid at the other end of a connected socket,
    // or nothing when the kernel cannot tell.
    static std::optional<Credentials> PeerCredentials(int fd);
    static std::optional<uid_t> PeerUid(int fd);

    // Waits until fd is readable or the time is up; false on time-out.
    static bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline);
};
