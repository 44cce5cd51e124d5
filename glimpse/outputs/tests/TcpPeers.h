#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Raw-socket peers of the TCP transport for tests, on the loopback address.
// Every wait has a limit.
using Bytes = std::vector<std::uint8_t>;

// A connected TCP socket, closed when the object goes.
class CTestSocket
{
public:
    CTestSocket() = default;
    explicit CTestSocket(int fd) : m_fd(fd) {}
    ~CTestSocket();
    CTestSocket(CTestSocket&& other) noexcept;
    CTestSocket& operator=(CTestSocket&& other) noexcept;

    // Connects to 127.0.0.1:port; false on failure.
    bool Connect(std::uint16_t port, int receiveBuffer = 0);
    // Starts connecting to 127.0.0.1:port and returns at once: the system
    // goes on with the handshake, and the socket stays non-blocking.
    bool StartConnect(std::uint16_t port);
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    bool Send(std::span<const std::uint8_t> bytes);
    // Exactly count bytes, or nothing within limit.
    std::optional<Bytes> ReadExactly(std::size_t count, std::chrono::milliseconds limit);
    // One whole stream record (by its u32 length at 8), or nothing.
    std::optional<Bytes> ReadRecord(std::chrono::milliseconds limit);
    // Whether the peer closed the connection within limit (pending data is
    // read and dropped).
    bool WaitForClose(std::chrono::milliseconds limit);
    void Close();

private:
    int m_fd = -1;
};

// A listening socket on 127.0.0.1 with a port the system chooses.
class CTestListener
{
public:
    CTestListener();
    ~CTestListener();
    CTestListener(const CTestListener&) = delete;
    CTestListener& operator=(const CTestListener&) = delete;

    std::uint16_t Port() const { return m_port; }
    std::optional<CTestSocket> Accept(std::chrono::milliseconds limit);

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// Whether /proc/net/tcp has a listening socket on 0.0.0.0:port.
bool ListensOnEveryInterface(std::uint16_t port);
// Keeps a fixed port for a test: a socket bound with SO_REUSEADDR to
// 0.0.0.0:port that never listens. While it is held the system hands the port
// to no outgoing connection, yet a program that binds it with SO_REUSEADDR
// (as the transfer's listener does) still can. An outgoing connection that
// used the port as its ephemeral one keeps it in TIME_WAIT for a minute; the
// hold waits for that to end.
class CPortHold
{
public:
    CPortHold(std::uint16_t port, std::chrono::milliseconds limit);
    ~CPortHold();
    CPortHold(const CPortHold&) = delete;
    CPortHold& operator=(const CPortHold&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
