#pragma once

#include "framework/system/SingleInstanceLock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CConnectionDeadlines;
class CWebReply;
class CWebRequest;
struct MHD_Daemon;

// The server's HTTP layer: a chain of handlers chosen by URL prefix in order
// (first, normal, last positions; the first handler that answers wins), and
// one libmicrohttpd daemon per server thread that parses requests and sends
// replies. Each daemon has a listening socket of its own on the same
// 127.0.0.1 port (SO_REUSEPORT): the kernel spreads new connections over
// them, where a pool sharing one socket lets one thread win most accepts.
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
        // Open lowers it to what the process's file limit allows.
        int m_connectionLimit = 1024;
        // A new connection's request must arrive whole within this, however
        // slowly it trickles in.
        int m_requestSeconds = 10;
        // A kept-alive connection's next request must arrive whole within
        // this of the previous reply.
        int m_keepAliveSeconds = 15;
        // A reply that the client stops reading for this long ends.
        int m_idleSeconds = 15;
        // Server threads, each a daemon with its own listening socket and
        // epoll set: a read that stalls (a cold file on a slow or removable
        // disk) holds up only the connections of its own thread.
        int m_threads = 2;
        // Room for a burst of new connections while the daemon accepts
        // them (it takes them more slowly than a client can open them): a
        // full queue drops connection attempts, which a client repeats only
        // after a second. The system caps it (net.core.somaxconn).
        int m_listenBacklog = 1024;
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
    // starts serving. Returns the port, or -1 when none could be opened. A
    // port is taken only with the user's lock "http-port-<port>" (runtime
    // folder): the kernel lets sockets of one user share a port, so the lock
    // keeps a second server of the same user from joining this one.
    // NOTE: raises the process's soft limit of open files (never above the
    // hard limit) when it is too low for the connection limit.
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
    // SO_REUSEADDR; with sharedPort also SO_REUSEPORT, so that the server's
    // own threads can each listen on the port (a socket without it, or one of
    // another user, keeps the port to itself).
    static int OpenListeningSocket(int port, int backlog, bool sharedPort = false);
    // True when nothing listens on 127.0.0.1:port (a listener that shares its
    // port with SO_REUSEPORT included).
    static bool IsPortFree(int port);

    // The number of connections the process's file limit leaves room for, at
    // most wanted: each connection may hold two descriptors (its socket and
    // the file it sends), and a reserve is kept for the rest of the program.
    // The soft limit is raised first when that makes room.
    static int ConnectionLimitWithinFileLimit(int wanted);

    // True while all daemons together hold fewer connections than the limit;
    // used by the daemons' accept callback. Each daemon counts only its own
    // connections and the kernel's spread over the sockets is uneven, so a
    // per-daemon share of the limit would refuse connections while another
    // daemon has room. A connection is counted when opened, on the thread
    // that admitted it, so the daemons overshoot by at most one connection
    // each (within the descriptor reserve).
    bool HasRoomForConnection() const;

    // Runs the handler chain; used by the daemon's callback.
    void Dispatch(const CWebRequest& request, CWebReply& reply) const;

private:
    struct CHandlerEntry
    {
        std::string m_prefix;
        Handler m_handler;
        EPosition m_position;
    };

    // Starts one daemon per thread on port; false (nothing left running)
    // when a socket or daemon cannot be opened.
    bool StartDaemons(int port, int connectionLimit);
    void StopDaemons();

    COptions m_options;
    std::vector<CHandlerEntry> m_handlers;
    std::unique_ptr<CConnectionDeadlines> m_deadlines; // outlives the daemons
    int m_connectionLimit = 0;                         // of all daemons together
    std::vector<MHD_Daemon*> m_daemons;
    std::optional<CSingleInstanceLock> m_portLock; // held while serving
    std::atomic<int> m_port{-1};
};
