#include "glimpse/outputs/tests/UdpPeers.h"

#include "glimpse/outputs/SocketIo.h"

#include <sys/socket.h>

CTestDatagramSocket::CTestDatagramSocket(const std::string& address, std::uint16_t port)
    : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in local{};
    if (!m_fd.IsValid() || !MakeIpv4Address(address, port, local) ||
        ::bind(m_fd.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        m_fd.Reset();
}

std::uint16_t CTestDatagramSocket::Port() const
{
    return BoundPort(m_fd.Get());
}

sockaddr_in CTestDatagramSocket::Address() const
{
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&bound), &size);
    return bound;
}

bool CTestDatagramSocket::SendTo(const sockaddr_in& to, std::span<const std::uint8_t> bytes)
{
    return ::sendto(m_fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(bytes.size());
}

bool CTestDatagramSocket::SendTo(const std::string& ip, std::uint16_t port, std::span<const std::uint8_t> bytes)
{
    sockaddr_in to{};
    return MakeIpv4Address(ip, port, to) && SendTo(to, bytes);
}

std::optional<std::pair<CTestDatagramSocket::Bytes, sockaddr_in>>
CTestDatagramSocket::Receive(std::chrono::milliseconds limit)
{
    if (WaitReadable(m_fd.Get(), -1, limit) != EWaitResult::Ready)
        return std::nullopt;
    Bytes buffer(70000);
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    const ssize_t count =
        ::recvfrom(m_fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &size);
    if (count < 0)
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(count));
    return std::make_pair(std::move(buffer), sender);
}

bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}
