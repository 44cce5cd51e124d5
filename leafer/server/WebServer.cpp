#include "leafer/server/WebServer.h"

#include "leafer/server/ConnectionDeadlines.h"
#include "leafer/server/HostGuard.h"
#include "leafer/server/UrlMapper.h"
#include "leafer/server/WebReply.h"
#include "leafer/server/WebRequest.h"

#include "framework/system/TextEscape.h"

#include <glog/logging.h>
#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Each connection may hold its socket and the file it sends; a reserve of
// descriptors is kept for the daemon and the rest of the program.
constexpr rlim_t DESCRIPTORS_PER_CONNECTION = 2;
constexpr rlim_t RESERVED_DESCRIPTORS = 64;

// File bodies are read in blocks of at most this many bytes.
constexpr size_t FILE_BLOCK_BYTES = 256 * 1024;

// The longest request line the daemon can hold (its per-connection memory).
constexpr size_t MAX_REQUEST_LINE_BYTES = 32 * 1024;

// Per-connection request state: the raw request target, which the daemon
// hands over before it decodes the URL (its decoded form loses "%00" and
// does not resolve dot segments, so the layer decodes the raw one itself).
struct CRequestContext
{
    std::string m_rawTarget;
    const char* m_targetInLine = nullptr; // where the daemon parsed it from
    bool m_headersSeen = false;
};

CConnectionDeadlines* DeadlinesOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? static_cast<CConnectionDeadlines*>(info->socket_context) : nullptr;
}

void OnConnection(void* deadlines, MHD_Connection* connection, void** socketContext,
                  MHD_ConnectionNotificationCode code)
{
    auto* watch = static_cast<CConnectionDeadlines*>(deadlines);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        watch->Closed(connection);
        return;
    }
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr)
        return;
    *socketContext = watch;
    watch->Opened(connection, info->connect_fd);
}

MHD_Result OnAdmit(void* server, const sockaddr*, socklen_t)
{
    return static_cast<const CWebServer*>(server)->HasRoomForConnection() ? MHD_YES : MHD_NO;
}

void* OnUriLog(void*, const char* uri, MHD_Connection*)
{
    auto* context = new CRequestContext;
    context->m_rawTarget = uri != nullptr ? uri : "";
    context->m_targetInLine = uri;
    return context;
}

void OnRequestCompleted(void*, MHD_Connection* connection, void** requestContext, MHD_RequestTerminationCode code)
{
    delete static_cast<CRequestContext*>(*requestContext);
    *requestContext = nullptr;
    CConnectionDeadlines* deadlines = DeadlinesOf(connection);
    if (code == MHD_REQUEST_TERMINATED_COMPLETED_OK && deadlines != nullptr)
        deadlines->ReplySent(connection);
}

void OnDaemonLog(void*, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
    LOG(INFO) << "HTTP: " << text;
}

MHD_Result CollectHeader(void* target, MHD_ValueKind, const char* name, const char* value)
{
    if (name != nullptr)
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value != nullptr ? value : "";
    return MHD_YES;
}

MHD_Result CountHostHeader(void* count, MHD_ValueKind, const char* name, const char*)
{
    if (name != nullptr && strcasecmp(name, "host") == 0)
        ++*static_cast<int*>(count);
    return MHD_YES;
}

// The daemon hands the request target over as C text, so a raw NUL byte in
// it would silently cut the path. It parses the request line in place: the
// version text then starts right after the target's end, unless the target
// went on past a NUL.
bool TargetHoldsNul(const CRequestContext& context, const char* version)
{
    if (context.m_targetInLine == nullptr || version == nullptr || *version == '\0')
        return false;
    const char* end = context.m_targetInLine + context.m_rawTarget.size();
    return version > end + 1 && version <= end + MAX_REQUEST_LINE_BYTES;
}

// A request the daemon accepted but that is malformed: a raw NUL in its
// target, or more than one Host header (of which a check could see one and
// a later reader another).
bool IsMalformed(const CRequestContext& context, const char* version, MHD_Connection* connection)
{
    int hosts = 0;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CountHostHeader, &hosts);
    return TargetHoldsNul(context, version) || hosts > 1;
}

// A file body read block by block as the daemon sends it. A file that has
// become shorter than its announced length ends the connection at once
// instead of leaving the client waiting for bytes that never come.
struct CFileBody
{
    CFileDescriptor m_file;
    int64_t m_offset = 0;

    static ssize_t Read(void* body, uint64_t position, char* buffer, size_t size)
    {
        auto* self = static_cast<CFileBody*>(body);
        for (;;) {
            ssize_t got = pread(self->m_file.Get(), buffer, size,
                                static_cast<off_t>(self->m_offset + static_cast<int64_t>(position)));
            if (got > 0)
                return got;
            if (got < 0 && errno == EINTR)
                continue;
            LOG(WARNING) << "HTTP: a file ended or failed while it was sent; the connection is closed";
            return MHD_CONTENT_READER_END_WITH_ERROR;
        }
    }

    static void Free(void* body) { delete static_cast<CFileBody*>(body); }
};

std::string HtmlEscape(std::string_view text)
{
    return CTextEscape::Markup(text);
}

const char* StatusTitle(int status)
{
    const char* title = MHD_get_reason_phrase_for(static_cast<unsigned int>(status));
    return title != nullptr && *title != '\0' ? title : "Error";
}

MHD_Response* MakeDaemonResponse(CWebReply& reply, const CWebRequest& request)
{
    MHD_Response* response = nullptr;
    if (reply.m_file.IsValid() && reply.m_fileCount > 0) {
        auto body = std::make_unique<CFileBody>();
        body->m_file = std::move(reply.m_file);
        body->m_offset = reply.m_fileOffset;
        const size_t block = static_cast<size_t>(std::min<int64_t>(reply.m_fileCount, FILE_BLOCK_BYTES));
        response = MHD_create_response_from_callback(static_cast<uint64_t>(reply.m_fileCount), block, &CFileBody::Read,
                                                     body.get(), &CFileBody::Free);
        if (response != nullptr)
            body.release(); // the response frees it
    } else {
        response = MHD_create_response_from_buffer(reply.m_body.size(), reply.m_body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (response == nullptr)
        return nullptr;
    for (const auto& [name, value] : reply.m_headers) {
        if (MHD_add_response_header(response, name.c_str(), value.c_str()) != MHD_YES)
            LOG(WARNING) << "HTTP: header " << name << " was not accepted";
    }
    // HTTP/1.0 clients get the HTTP/1.0 answers the course server always
    // gave (keep-alive only when asked for); HTTP/1.1 clients, every browser
    // today, get persistent HTTP/1.1 connections.
    if (request.m_version == MHD_HTTP_VERSION_1_0)
        MHD_set_response_options(response, MHD_RF_HTTP_1_0_SERVER, MHD_RO_END);
    return response;
}

MHD_Result QueueReply(MHD_Connection* connection, CWebReply& reply, const CWebRequest& request)
{
    // The request has arrived whole: its deadline no longer applies.
    if (CConnectionDeadlines* deadlines = DeadlinesOf(connection))
        deadlines->RequestReceived(connection);
    MHD_Response* response = MakeDaemonResponse(reply, request);
    if (response == nullptr) {
        LOG(ERROR) << "HTTP: cannot build a reply (out of memory)";
        return MHD_NO;
    }
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(reply.m_status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result OnAccess(void* server, MHD_Connection* connection, const char* url, const char* method, const char* version,
                    const char*, size_t* uploadSize, void** requestContext)
{
    auto* context = static_cast<CRequestContext*>(*requestContext);
    std::string_view methodText = method != nullptr ? method : "";
    bool served = methodText == "GET" || methodText == "HEAD";
    bool firstCall = context != nullptr && !context->m_headersSeen;
    if (firstCall && IsMalformed(*context, version, connection)) {
        // Refused at once; the daemon then closes the connection.
        CWebRequest request = CWebRequest::Make(methodText, version != nullptr ? version : "", "/", {});
        CWebReply reply;
        CWebServer::Error(reply, 400, "Malformed request.");
        reply.AddHeader("Connection", "close");
        return QueueReply(connection, reply, request);
    }
    if (served && firstCall) {
        // The first call comes with the headers only. Answering then would
        // make the daemon close the connection (it cannot know whether a
        // body follows), so the reply waits for the call after the request
        // body, which is skipped: nothing the course server offers takes one.
        context->m_headersSeen = true;
        return MHD_YES;
    }
    if (served && *uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }

    std::map<std::string, std::string> headers;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &headers);
    CWebRequest request =
        CWebRequest::Make(methodText, version != nullptr ? version : "",
                          context != nullptr ? context->m_rawTarget : (url != nullptr ? url : ""), headers);
    CWebReply reply;
    if (served) {
        static_cast<const CWebServer*>(server)->Dispatch(request, reply);
    } else {
        // Refused at once, before any body is read; the daemon then closes
        // the connection.
        CWebServer::Error(reply, 405, "Only GET and HEAD are served.");
        reply.AddHeader("Allow", "GET, HEAD");
    }
    return QueueReply(connection, reply, request);
}

} // namespace

CWebServer::CWebServer(COptions options) : m_options(options) {}

CWebServer::~CWebServer()
{
    Stop();
}

void CWebServer::AddHandler(std::string prefix, Handler handler, EPosition position)
{
    CHandlerEntry entry{std::move(prefix), std::move(handler), position};
    // Keep the chain ordered by position, in order of addition inside one.
    auto after = std::upper_bound(m_handlers.begin(), m_handlers.end(), position,
                                  [](EPosition p, const CHandlerEntry& e) { return p < e.m_position; });
    m_handlers.insert(after, std::move(entry));
}

bool CWebServer::HasRoomForConnection() const
{
    return m_deadlines != nullptr && m_deadlines->OpenCount() < static_cast<size_t>(m_connectionLimit);
}

void CWebServer::Dispatch(const CWebRequest& request, CWebReply& reply) const
{
    for (const CHandlerEntry& entry : m_handlers) {
        if (request.m_rawPath.compare(0, entry.m_prefix.size(), entry.m_prefix) != 0)
            continue;
        if (entry.m_handler(request, reply))
            return;
    }
    Error(reply, 404, "Cannot open URL");
}

int CWebServer::OpenListeningSocket(int port, int backlog, bool sharedPort)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (sharedPort)
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, backlog) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int CWebServer::ConnectionLimitWithinFileLimit(int wanted)
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return wanted;
    const rlim_t needed = static_cast<rlim_t>(std::max(wanted, 1)) * DESCRIPTORS_PER_CONNECTION + RESERVED_DESCRIPTORS;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed && files.rlim_max > files.rlim_cur) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? needed : std::min(needed, files.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            files = raised;
    }
    if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= needed)
        return wanted;
    const rlim_t room = files.rlim_cur > RESERVED_DESCRIPTORS
                            ? (files.rlim_cur - RESERVED_DESCRIPTORS) / DESCRIPTORS_PER_CONNECTION
                            : 0;
    return static_cast<int>(std::max<rlim_t>(room, 1));
}

int CWebServer::Open(int firstPort, int retries)
{
    Stop();
    const int connectionLimit = ConnectionLimitWithinFileLimit(m_options.m_connectionLimit);
    if (connectionLimit < m_options.m_connectionLimit)
        LOG(WARNING) << "HTTP: the file limit leaves room for " << connectionLimit << " connections";
    for (int port = firstPort; port <= firstPort + retries; ++port) {
        std::optional<CSingleInstanceLock> lock = CSingleInstanceLock::TryAcquire("http-port-" + std::to_string(port));
        if (!lock)
            continue; // another server of this user holds the port
        m_deadlines = std::make_unique<CConnectionDeadlines>(std::chrono::seconds(m_options.m_requestSeconds),
                                                             std::chrono::seconds(m_options.m_keepAliveSeconds));
        m_connectionLimit = connectionLimit;
        if (!StartDaemons(port, connectionLimit)) {
            m_deadlines.reset();
            continue;
        }
        m_portLock = std::move(lock);
        m_port = port;
        return port;
    }
    LOG(ERROR) << "Couldn't open a socket on ports " << firstPort << " - " << firstPort + retries;
    return -1;
}

bool CWebServer::IsPortFree(int port)
{
    // A socket without SO_REUSEPORT cannot bind a port that anyone listens
    // on, a group of SO_REUSEPORT sockets included: the port lock keeps off
    // servers of this user that share the runtime folder, this keeps off
    // every other (a test run's viewer beside the user's, for example), which
    // the kernel would otherwise let join the group and take its connections.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    int on = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return free;
}

bool CWebServer::StartDaemons(int port, int connectionLimit)
{
    if (!IsPortFree(port))
        return false;
    const int threads = std::max(m_options.m_threads, 1);
    std::vector<int> sockets;
    for (int i = 0; i < threads; ++i) {
        int fd = OpenListeningSocket(port, m_options.m_listenBacklog, true);
        if (fd < 0)
            break;
        sockets.push_back(fd);
    }
    if (static_cast<int>(sockets.size()) < threads) {
        for (int fd : sockets)
            close(fd);
        return false;
    }
    // epoll: waiting connections cost nothing per pass, however many there
    // are. Turbo: reads, writes and accepts are tried before polling (the
    // sockets are non-blocking), which saves a system call per step.
    const unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | MHD_USE_ERROR_LOG;
    for (size_t i = 0; i < sockets.size(); ++i) {
        MHD_OptionItem options[] = {
            {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&OnDaemonLog), nullptr},
            {MHD_OPTION_LISTEN_SOCKET, sockets[i], nullptr},
            // Each daemon may take the whole limit; OnAdmit keeps the sum.
            {MHD_OPTION_CONNECTION_LIMIT, connectionLimit, nullptr},
            // Idle time only: it starts again at every byte, so the request
            // deadlines are kept by the connection notifications below.
            {MHD_OPTION_CONNECTION_TIMEOUT, m_options.m_idleSeconds, nullptr},
            {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&OnConnection), m_deadlines.get()},
            {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&OnUriLog), nullptr},
            {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&OnRequestCompleted), nullptr},
            {MHD_OPTION_END, 0, nullptr},
        };
        // The daemon owns its socket from here on and closes it when it stops.
        MHD_Daemon* daemon =
            MHD_start_daemon(flags, 0, &OnAdmit, this, &OnAccess, this, MHD_OPTION_ARRAY, options, MHD_OPTION_END);
        if (daemon == nullptr) {
            LOG(ERROR) << "HTTP: cannot start the server on port " << port;
            for (size_t j = i; j < sockets.size(); ++j)
                close(sockets[j]);
            StopDaemons();
            return false;
        }
        m_daemons.push_back(daemon);
    }
    return true;
}

void CWebServer::StopDaemons()
{
    for (MHD_Daemon* daemon : m_daemons)
        MHD_stop_daemon(daemon);
    m_daemons.clear();
}

void CWebServer::Stop()
{
    if (m_daemons.empty())
        return;
    StopDaemons();
    m_deadlines.reset(); // after the daemons: they report every closed connection
    m_portLock.reset();
    m_port = -1;
}

void CWebServer::Redirect(const CWebRequest& request, CWebReply& reply, std::string_view target) const
{
    std::string host = request.Header("host");
    if (!CHostGuard::IsAllowedHost(host))
        host = "127.0.0.1:" + std::to_string(Port());
    while (!target.empty() && target.front() == '/')
        target.remove_prefix(1);
    std::string location = "http://" + host + "/" + CUrlMapper::PercentEncodePath(target);
    reply.m_status = 302;
    reply.AddHeader("Location", location);
    reply.AddHeader("Server", SERVER_NAME);
    reply.AddHeader("Content-Type", "text/html");
    reply.SetTextBody("<html><head></head><body>\r\nThis document has moved to a new <a href=\"" +
                      HtmlEscape(location) +
                      "\">location</a>.\r\nPlease update your documents to reflect the new "
                      "location.\r\n</body></html>\r\n");
}

void CWebServer::Error(CWebReply& reply, int status, std::string_view text)
{
    std::string title = HtmlEscape(StatusTitle(status));
    reply.m_status = status;
    reply.m_headers.clear();
    reply.m_file.Reset();
    reply.AddHeader("Server", SERVER_NAME);
    reply.AddHeader("Content-Type", "text/html");
    reply.AddHeader("Pragma", "no-cache");
    reply.AddHeader("Cache-Control", "no-cache");
    reply.SetTextBody("<html><head><title>Document Error: " + title + "</title></head>\r\n<body><h2>Access Error: " +
                      title + "</h2>\r\n<p>" + HtmlEscape(text) + "</p></body></html>\r\n");
}
