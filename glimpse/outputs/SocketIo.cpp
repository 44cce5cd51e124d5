#include "glimpse/outputs/SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>

bool SendAll(int socket, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

bool MakeIpv4Address(std::string_view ip, std::int32_t port, sockaddr_in& address)
{
    if (port < 0 || port > 0xFFFF)
        return false;
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::string text(ip);
    return ::inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}

EWaitResult WaitReadable(int socket, int stopFd, std::chrono::milliseconds timeout)
{
    const bool limited = timeout.count() >= 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int wait = -1;
        if (limited) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        pollfd fds[2] = {{socket, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return EWaitResult::Failed;
        if (stopFd >= 0 && (fds[1].revents & POLLIN) != 0)
            return EWaitResult::Stopped;
        if (fds[0].revents != 0)
            return EWaitResult::Ready;
        if (ready == 0)
            return EWaitResult::TimedOut;
    }
}

bool ConnectWithin(int socket, const sockaddr_in& address, std::chrono::milliseconds timeout, int stopFd)
{
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd fds[2] = {{socket, POLLOUT, 0}, {stopFd, POLLIN, 0}};
        int ready = 0;
        do {
            ready = ::poll(fds, stopFd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        connected = ready > 0 && fds[0].revents != 0 && (stopFd < 0 || fds[1].revents == 0) &&
                    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::fcntl(socket, F_SETFL, flags);
    return connected;
}

bool ReceiveExactly(int socket, std::span<std::uint8_t> bytes, int stopFd, std::chrono::milliseconds idle)
{
    while (!bytes.empty()) {
        if (WaitReadable(socket, stopFd, idle) != EWaitResult::Ready)
            return false;
        const ssize_t count = ::recv(socket, bytes.data(), bytes.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return true;
}

std::uint16_t BoundPort(int socket)
{
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
        return 0;
    return ntohs(bound.sin_port);
}
