#pragma once

#include "framework/system/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <netinet/in.h>

// Raw UDP peers of the UDP transport for tests. Every wait has a limit.
class CTestDatagramSocket
{
public:
    using Bytes = std::vector<std::uint8_t>;

    // Bound to address:port (port 0: the system chooses).
    explicit CTestDatagramSocket(const std::string& address = "127.0.0.1", std::uint16_t port = 0);

    bool IsOpen() const { return m_fd.IsValid(); }
    int Fd() const { return m_fd.Get(); }
    std::uint16_t Port() const;
    sockaddr_in Address() const;
    bool SendTo(const sockaddr_in& to, std::span<const std::uint8_t> bytes);
    bool SendTo(const std::string& ip, std::uint16_t port, std::span<const std::uint8_t> bytes);
    // One datagram and its sender, or nothing within limit.
    std::optional<std::pair<Bytes, sockaddr_in>> Receive(std::chrono::milliseconds limit);

private:
    CUniqueFd m_fd;
};

bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b);
