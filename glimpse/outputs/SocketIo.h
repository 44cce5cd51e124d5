#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

#include <netinet/in.h>

// Small POSIX socket steps shared by the network nodes. Every send passes
// MSG_NOSIGNAL, so a peer that went away never raises SIGPIPE.

// Sends every byte, retrying after interruptions; false on an error or a
// closed connection.
bool SendAll(int socket, std::span<const std::uint8_t> bytes);

// The IPv4 socket address of a dotted address text and a port in 0..65535;
// false for any other text or port.
bool MakeIpv4Address(std::string_view ip, std::int32_t port, sockaddr_in& address);

enum class EWaitResult
{
    Ready,   // the socket is readable (or has an error or end of file to read)
    Stopped, // the stop descriptor became readable
    TimedOut,
    Failed,
};

// Waits until socket is readable or stopFd (an eventfd, -1 for none) is set;
// a negative time-out waits without limit.
EWaitResult WaitReadable(int socket, int stopFd, std::chrono::milliseconds timeout);

// Connects a blocking stream socket within timeout (the socket stays
// blocking afterwards); false on refusal, error, time-out or when the stop
// descriptor (an eventfd, -1 for none) is set.
bool ConnectWithin(int socket, const sockaddr_in& address, std::chrono::milliseconds timeout, int stopFd = -1);

// Receives exactly bytes.size() bytes unless the peer closes, an error
// occurs, the stop descriptor is set or no byte comes within idle.
bool ReceiveExactly(int socket, std::span<std::uint8_t> bytes, int stopFd, std::chrono::milliseconds idle);

// The port a bound socket has; 0 on failure.
std::uint16_t BoundPort(int socket);
