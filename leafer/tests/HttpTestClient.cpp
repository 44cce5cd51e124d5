#include "leafer/tests/HttpTestClient.h"

#include "framework/system/AsciiText.h"
#include "leafer/server/CourseServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int RECEIVE_TIMEOUT_SECONDS = 10;

} // namespace

std::string CHttpResponse::Header(const std::string& lowerName) const
{
    auto it = m_headers.find(lowerName);
    return it == m_headers.end() ? std::string() : it->second;
}

CHttpTestClient::CHttpTestClient(int port, const char* address, int receiveBufferBytes)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (receiveBufferBytes > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof(receiveBufferBytes));
    timeval timeout{RECEIVE_TIMEOUT_SECONDS, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &peer.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) != 0) {
        close(fd);
        return;
    }
    m_fd = fd;
}

CHttpTestClient::~CHttpTestClient()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CHttpTestClient::SendRaw(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool CHttpTestClient::ReadMore()
{
    char chunk[65536];
    ssize_t n = recv(m_fd, chunk, sizeof(chunk), 0);
    if (n <= 0)
        return false;
    m_buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

bool CHttpTestClient::PeerClosed()
{
    char byte;
    return recv(m_fd, &byte, 1, 0) == 0;
}

bool CHttpTestClient::DrainUntilClosed(std::chrono::milliseconds within, size_t* bytesRead)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    size_t total = m_buffer.size();
    m_buffer.clear();
    bool closed = false;
    while (!closed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char chunk[65536];
        ssize_t n = recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n > 0)
            total += static_cast<size_t>(n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            closed = true;
    }
    if (bytesRead != nullptr)
        *bytesRead = total;
    return closed;
}

CHttpResponse CHttpTestClient::Exchange(const std::string& requestText, bool bodyExpected)
{
    CHttpResponse response;
    if (m_fd < 0 || !SendRaw(requestText))
        return response;
    size_t headerEnd;
    while ((headerEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadMore())
            return response;
    }
    std::string head = m_buffer.substr(0, headerEnd);
    m_buffer.erase(0, headerEnd + 4);

    size_t lineEnd = head.find("\r\n");
    response.m_statusLine = head.substr(0, lineEnd);
    if (response.m_statusLine.size() >= 12)
        response.m_status = std::atoi(response.m_statusLine.c_str() + 9);
    size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (position < head.size()) {
        size_t end = head.find("\r\n", position);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(position, end - position);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            response.m_headers[CAsciiText::ToLower(line.substr(0, colon))] =
                valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        position = end + 2;
    }

    if (!bodyExpected) {
        response.m_ok = true;
        return response;
    }
    std::string length = response.Header("content-length");
    if (length.empty()) {
        while (ReadMore()) {
        }
        response.m_body.swap(m_buffer);
        response.m_ok = true;
        return response;
    }
    size_t wanted = std::strtoull(length.c_str(), nullptr, 10);
    while (m_buffer.size() < wanted) {
        if (!ReadMore())
            return response;
    }
    response.m_body = m_buffer.substr(0, wanted);
    m_buffer.erase(0, wanted);
    response.m_ok = true;
    return response;
}

std::string CHttpTestClient::Request(const std::string& target, const std::string& host,
                                     const std::string& extraHeaders, const std::string& method,
                                     const std::string& version)
{
    std::string text = method + " " + target + " " + version + "\r\n";
    if (!host.empty())
        text += "Host: " + host + "\r\n";
    text += extraHeaders;
    text += "\r\n";
    return text;
}

int FindFreePortRange()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        int port = ntohs(address.sin_port);
        if (port + CCourseServer::PORT_RETRIES < 65536 && port > 1024)
            return port;
    }
    return 20000;
}

CHttpResponse HttpGet(int port, const std::string& target, const std::string& host, const std::string& extraHeaders)
{
    CHttpTestClient client(port);
    return client.Exchange(CHttpTestClient::Request(target, host, extraHeaders));
}
