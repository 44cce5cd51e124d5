#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CWebReply;
class CWebRequest;
struct MHD_Daemon;

// The server's HTTP layer: a chain of handlers chosen by URL prefix in order
// (first, normal, last positions; the first handler that answers wins), a
// listening socket of our own on 127.0.0.1 and the libmicrohttpd daemon that
// parses requests and sends replies on its own threads.
class CWebServer
{
public:
    enum class EPosition
    {
        FIRST,
        NORMAL,
        LAST
    };

    // Returns true when it answered the request (reply filled in).
    using Handler = std::function<bool(const CWebRequest&, CWebReply&)>;

    struct COptions
    {
        int m_connectionLimit = 64;
        int m_connectionTimeoutSeconds = 60;
        int m_threads = 1;
        int m_listenBacklog = 20;
    };

    static constexpr const char* SERVER_NAME = "Leafer";

    explicit CWebServer(COptions options);
    CWebServer() : CWebServer(COptions{}) {}
    ~CWebServer();
    CWebServer(const CWebServer&) = delete;
    CWebServer& operator=(const CWebServer&) = delete;

    // Handlers must be added before Open.
    void AddHandler(std::string prefix, Handler handler, EPosition position);

    // Listens on the first free port of firstPort .. firstPort + retries and
    // starts serving. Returns the port, or -1 when none could be opened.
    int Open(int firstPort, int retries);

    // Stops serving and frees the port; waits for the daemon's threads.
    void Stop();

    int Port() const { return m_port.load(); }

    // A 302 to "http://<host>/<target>", host being the request's (checked)
    // Host or 127.0.0.1 with this server's port.
    void Redirect(const CWebRequest& request, CWebReply& reply, std::string_view target) const;

    // An error page with the status and a fixed text; request data is never
    // copied into it.
    static void Error(CWebReply& reply, int status, std::string_view text);

    // A TCP socket bound to 127.0.0.1:port and listening, or -1 (errno set).
    // SO_REUSEADDR only: two servers can never share a port.
    static int OpenListeningSocket(int port, int backlog);

    // Runs the handler chain; used by the daemon's callback.
    void Dispatch(const CWebRequest& request, CWebReply& reply) const;

private:
    struct CHandlerEntry
    {
        std::string m_prefix;
        Handler m_handler;
        EPosition m_position;
    };

    COptions m_options;
    std::vector<CHandlerEntry> m_handlers;
    MHD_Daemon* m_daemon = nullptr;
    std::atomic<int> m_port{-1};
};
