#include "framework/system/IpcSocket.h"

#include <nettle/sha1.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>

namespace {

std::string Sha1Hex(const std::string& text)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof(digest), digest);

    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : digest) {
        hex.push_back(DIGITS[byte >> 4]);
        hex.push_back(DIGITS[byte & 0x0f]);
    }
    return hex;
}

constexpr auto CONNECT_RETRY_PAUSE = std::chrono::milliseconds(5);

} // namespace

std::string CIpcSocket::NameFor(const std::string& caption, uid_t uid)
{
    return NameFor(caption, uid, NamespaceFromEnvironment());
}

std::string CIpcSocket::NameFor(const std::string& caption, uid_t uid, const std::string& space)
{
    std::string name = "tavro/" + std::to_string(uid) + "/";
    if (!space.empty())
        name += Sha1Hex(space) + "/";
    return name + Sha1Hex(caption);
}

std::string CIpcSocket::NamespaceFromEnvironment()
{
    const char* space = std::getenv(NAMESPACE_VARIABLE);
    return space != nullptr ? std::string(space) : std::string();
}

CIpcSocket::Address CIpcSocket::AddressFor(const std::string& caption, uid_t uid)
{
    Address address;
    address.Raw.sun_family = AF_UNIX;
    const std::string name = NameFor(caption, uid);
    // A leading NUL puts the name in the abstract namespace; the name is not
    // NUL-terminated, its length is part of the address length.
    address.Raw.sun_path[0] = '\0';
    std::memcpy(address.Raw.sun_path + 1, name.data(), name.size());
    address.Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

std::optional<CIpcSocket::Credentials> CIpcSocket::PeerCredentials(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return std::nullopt;
    return Credentials{credentials.pid, credentials.uid};
}

std::optional<uid_t> CIpcSocket::PeerUid(int fd)
{
    std::optional<Credentials> credentials = PeerCredentials(fd);
    if (!credentials)
        return std::nullopt;
    return credentials->Uid;
}

bool CIpcSocket::WaitReadable(int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            left = std::chrono::milliseconds(0);
        pollfd entry{fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

CIpcSocket::EConnect CIpcSocket::Connect(const std::string& caption, std::chrono::milliseconds timeout, CUniqueFd& fd)
{
    const uid_t self = ::geteuid();
    const Address address = AddressFor(caption, self);
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    for (;;) {
        CUniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!socket.IsValid())
            return EConnect::Failed;
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address.Raw), address.Length) == 0) {
            // Someone else could have taken the name first; only a listener
            // of our own user is the window we are looking for.
            std::optional<uid_t> owner = PeerUid(socket.Get());
            if (!owner || *owner != self)
                return EConnect::Refused;
            fd = std::move(socket);
            return EConnect::Connected;
        }
        if (errno == ECONNREFUSED || errno == ENOENT)
            return EConnect::NotFound;
        // A full listen queue answers EAGAIN on a non-blocking Unix socket;
        // the receiver is busy, so try again until the time is up.
        if (errno != EAGAIN && errno != EINTR)
            return EConnect::Failed;
        if (std::chrono::steady_clock::now() >= deadline)
            return EConnect::TimedOut;
        std::this_thread::sleep_for(CONNECT_RETRY_PAUSE);
    }
}
