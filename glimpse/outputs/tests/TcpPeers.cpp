#include "glimpse/outputs/tests/TcpPeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline)
{
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

CTestSocket::~CTestSocket()
{
    Close();
}

CTestSocket::CTestSocket(CTestSocket&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

CTestSocket& CTestSocket::operator=(CTestSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void CTestSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CTestSocket::Connect(std::uint16_t port, int receiveBuffer)
{
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    if (receiveBuffer > 0)
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Close();
        return false;
    }
    return true;
}

bool CTestSocket::StartConnect(std::uint16_t port)
{
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EINPROGRESS;
}

bool CTestSocket::Send(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<Bytes> CTestSocket::ReadExactly(std::size_t count, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Bytes bytes(count);
    std::size_t received = 0;
    while (received < count) {
        if (!WaitReadable(m_fd, deadline))
            return std::nullopt;
        const ssize_t got = ::recv(m_fd, bytes.data() + received, count - received, 0);
        if (got <= 0)
            return std::nullopt;
        received += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::optional<Bytes> CTestSocket::ReadRecord(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<Bytes> header = ReadExactly(28, limit);
    if (!header)
        return std::nullopt;
    const std::uint32_t length = (*header)[8] | (*header)[9] << 8 | (*header)[10] << 16 | (*header)[11] << 24;
    if (length < 28)
        return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::optional<Bytes> body = ReadExactly(length - 28, std::max(left, std::chrono::milliseconds(1)));
    if (!body)
        return std::nullopt;
    header->insert(header->end(), body->begin(), body->end());
    return header;
}

bool CTestSocket::WaitForClose(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::uint8_t scratch[4096];
    while (WaitReadable(m_fd, deadline)) {
        const ssize_t got = ::recv(m_fd, scratch, sizeof scratch, 0);
        if (got <= 0)
            return true;
    }
    return false;
}

CTestListener::CTestListener()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_fd, 5) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

CTestListener::~CTestListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<CTestSocket> CTestListener::Accept(std::chrono::milliseconds limit)
{
    if (!WaitReadable(m_fd, std::chrono::steady_clock::now() + limit))
        return std::nullopt;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return CTestSocket(fd);
}

bool ListensOnEveryInterface(std::uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "00000000:%04X", port);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}

CPortHold::CPortHold(std::uint16_t port, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int reuse = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0)
            return;
        ::close(m_fd);
        m_fd = -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        ::usleep(200000);
    }
}

CPortHold::~CPortHold()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
