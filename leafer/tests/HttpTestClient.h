#pragma once

#include <chrono>
#include <map>
#include <string>

// A minimal HTTP client over a raw loopback socket, so tests see the exact
// status line and headers the server writes and can send requests no
// well-behaved client would (dot segments, foreign Host, broken ranges).
// Every wait is bounded by a receive time-out.
struct CHttpResponse
{
    bool m_ok = false;        // a complete response was read
    std::string m_statusLine; // "HTTP/1.0 200 OK"
    int m_status = 0;
    std::map<std::string, std::string> m_headers; // lower-case names
    std::string m_body;

    std::string Header(const std::string& lowerName) const;
};

class CHttpTestClient
{
public:
    // receiveBufferBytes: the socket's receive buffer (0: the system's), set
    // before connecting so that a reply that is not read stops the sender.
    explicit CHttpTestClient(int port, const char* address = "127.0.0.1", int receiveBufferBytes = 0);
    ~CHttpTestClient();
    CHttpTestClient(const CHttpTestClient&) = delete;
    CHttpTestClient& operator=(const CHttpTestClient&) = delete;

    bool IsConnected() const { return m_fd >= 0; }
    int Socket() const { return m_fd; }

    // Sends raw request text and reads one response. bodyExpected is false
    // for HEAD requests.
    CHttpResponse Exchange(const std::string& requestText, bool bodyExpected = true);

    // A GET (or another method) for target with the given Host ("" = none).
    static std::string Request(const std::string& target, const std::string& host, const std::string& extraHeaders = "",
                               const std::string& method = "GET", const std::string& version = "HTTP/1.0");

    bool SendRaw(const std::string& bytes);
    // True when the peer has closed the connection (read returns 0 in time).
    bool PeerClosed();
    // Reads and drops whatever comes until the peer closes the connection
    // (true) or the time is up (false); bytesRead counts what came.
    bool DrainUntilClosed(std::chrono::milliseconds within, size_t* bytesRead = nullptr);

private:
    bool ReadMore();

    int m_fd = -1;
    std::string m_buffer;
};

// A loopback port with five free ports after it (a course server's range),
// probed just before use; the server's own retry loop absorbs the rare race
// with another test.
int FindFreePortRange();

// One request on a fresh connection.
CHttpResponse HttpGet(int port, const std::string& target, const std::string& host,
                      const std::string& extraHeaders = "");
