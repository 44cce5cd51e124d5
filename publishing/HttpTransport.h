#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What every request of the cloud client returns.
struct HttpReply
{
    // HTTP status of the response; 0 when no whole response arrived (the
    // body is then empty); -1 when no request could be made.
    int status = -1;
    // The response body as received (UTF-8 text or binary records).
    std::string body;
    // Bytes received; equals body.size().
    std::size_t length = 0;
};

// The body of a POST, read by the transport as the request goes out. Each
// request owns its reader and so its read position: two uploads on two
// threads never share one.
class IRequestBody
{
public:
    // Returned by Read to abandon the request.
    static constexpr std::size_t ABORT = static_cast<std::size_t>(-1);

    virtual ~IRequestBody() = default;
    // The exact number of bytes Read will deliver; sent as Content-Length.
    virtual std::uint64_t Length() const = 0;
    // Copies at most size bytes into buffer and returns how many; 0 at the
    // end of the body; ABORT to abandon the request.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Time limits of one request, in seconds; 0 means none for that limit.
struct RequestLimits
{
    long connectSeconds = 10;
    long totalSeconds = 30;
    // Abort when fewer than lowSpeedBytesPerSecond move for lowSpeedSeconds.
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
};

enum class HttpMethod
{
    Get,
    EmptyPost,
    BodyPost
};

// How a request treats a redirect in its reply.
enum class RedirectPolicy
{
    // The redirect is the reply.
    None,
    // Followed, up to five times, never from https to http.
    Follow,
    // Followed only to the same scheme, host and port; used for requests
    // that carry a token, which must not reach another host.
    SameOrigin,
};

struct HttpRequest
{
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::vector<std::string> headers;
    IRequestBody* body = nullptr; // for BodyPost
    RequestLimits limits;
    RedirectPolicy redirects = RedirectPolicy::None;
    // When set, the request is abandoned within a tenth of a second.
    const std::atomic<bool>* stop = nullptr;
};

// Runs HTTP requests on libcurl's easy interface, one handle per request, so
// requests on different threads share nothing. Every request has a connect
// and a total (or low-speed) time limit, never raises SIGPIPE or SIGALRM and
// speaks only http and https. Nothing about a request's address, headers or
// body is logged: the query of a login carries the password digest and the
// headers the token.
class CHttpTransport
{
public:
    static HttpReply Perform(const HttpRequest& request);

    // The address up to (not including) its query or fragment: the form in
    // which an address may appear in a log.
    static std::string WithoutQuery(const std::string& url);

    // True when both addresses have the same scheme, host and port.
    static bool IsSameOrigin(const std::string& left, const std::string& right);
};

// Initialises libcurl once per process and cleans it up at exit. The client
// calls Ensure before its first request; a program may call it early on its
// main thread.
class CCurlGlobal
{
public:
    static void Ensure();
};
