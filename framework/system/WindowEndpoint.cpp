#include "framework/system/WindowEndpoint.h"

#include "framework/system/IpcFrame.h"
#include "framework/system/IpcSocket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <glog/logging.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The window layer's messages whose wParam or lParam is a pointer inside the
// program (or a record the layer owns), as ranges of message numbers. The
// layer below the window layer cannot name them, so they are listed here.
struct MessageRange
{
    UINT First;
    UINT Last;
    const char* Name;
};

constexpr MessageRange POINTER_MESSAGES[] = {
    {0x0001, 0x0001, "WM_CREATE"},
    {0x000C, 0x000C, "WM_SETTEXT"},
    {0x000D, 0x000D, "WM_GETTEXT"},
    {0x0014, 0x0014, "WM_ERASEBKGND"},
    {0x0024, 0x0024, "WM_GETMINMAXINFO"},
    {0x002B, 0x002B, "WM_DRAWITEM"},
    {0x002C, 0x002C, "WM_MEASUREITEM"},
    {0x002D, 0x002D, "WM_DELETEITEM"},
    {0x0030, 0x0030, "WM_SETFONT"},
    {0x0031, 0x0031, "WM_GETFONT"},
    {0x0039, 0x0039, "WM_COMPAREITEM"},
    {0x0046, 0x0046, "WM_WINDOWPOSCHANGING"},
    {0x0047, 0x0047, "WM_WINDOWPOSCHANGED"},
    {0x004E, 0x004E, "WM_NOTIFY"},
    {0x0053, 0x0053, "WM_HELP"},
    {0x007C, 0x007D, "WM_STYLECHANGING/WM_STYLECHANGED"},
    {0x0081, 0x0081, "WM_NCCREATE"},
    {0x0083, 0x0083, "WM_NCCALCSIZE"},
    {0x0085, 0x0085, "WM_NCPAINT"},
    {0x0087, 0x0087, "WM_GETDLGCODE"},
    {0x00B0, 0x00DA, "EM_*"},
    {0x00E0, 0x00EB, "SBM_*"},
    {0x0110, 0x0110, "WM_INITDIALOG"},
    {0x0113, 0x0113, "WM_TIMER"},
    {0x0132, 0x0138, "WM_CTLCOLOR*"},
    {0x0140, 0x0165, "CB_*"},
    {0x0180, 0x01B3, "LB_*"},
    {0x0214, 0x0214, "WM_SIZING"},
    {0x0216, 0x0216, "WM_MOVING"},
    {0x0219, 0x0219, "WM_DEVICECHANGE"},
    {0x0317, 0x0318, "WM_PRINT/WM_PRINTCLIENT"},
    // Notifications the layer reflects to a control (OCM_*), and the layer's
    // own private messages (WM_USER + 0x3F00 on).
    {WM_USER + 0x1C00, WM_USER + 0x1FFF, "OCM_*"},
    {WM_USER + 0x3F00, WM_USER + 0x3FFF, "the window layer's private messages"},
};

const MessageRange* PointerRangeOf(UINT message)
{
    for (const MessageRange& range : POINTER_MESSAGES) {
        if (message >= range.First && message <= range.Last)
            return &range;
    }
    return nullptr;
}

std::string Hex(UINT message)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", message);
    return text;
}

// "pid 1234 (ipc-send)" for the log.
std::string DescribeSender(pid_t pid)
{
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, name);
    return "pid " + std::to_string(pid) + (name.empty() ? std::string() : " (" + name + ")");
}

// A quarter of the file limit, within [MIN_CONNECTIONS, MAX_CONNECTIONS]:
// the rest stays for the program's own files, sockets and libraries.
int ConnectionSlotsForFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return CWindowEndpoint::MAX_CONNECTIONS;
    const rlim_t quarter = limit.rlim_cur / 4;
    return static_cast<int>(
        std::clamp<rlim_t>(quarter, CWindowEndpoint::MIN_CONNECTIONS, CWindowEndpoint::MAX_CONNECTIONS));
}

constexpr int LISTENER_PAUSE_MS = 100;

} // namespace

struct CWindowEndpoint::CConnection
{
    CUniqueFd Fd;
    pid_t Sender = 0;
    std::uint64_t Sequence = 0;
    DeferredPtr<QSocketNotifier> Notifier;
    DeferredPtr<QTimer> Deadline;
};

CWindowEndpoint::CWindowEndpoint(std::string caption, IMessageReceiver& receiver)
    : m_caption(std::move(caption)), m_receiver(receiver), m_acceptedUid(::geteuid()), m_alive(std::make_shared<int>(0))
{
}

CWindowEndpoint::~CWindowEndpoint() = default;

bool CWindowEndpoint::IsPointerMessage(UINT message)
{
    return PointerRangeOf(message) != nullptr;
}

bool CWindowEndpoint::Accept(UINT message, ParamCheck check)
{
    if (const MessageRange* range = PointerRangeOf(message)) {
        LOG(ERROR) << "IPC: message " << Hex(message) << " (" << range->Name << ") of \"" << m_caption
                   << "\" carries pointers and cannot be accepted from other programs";
        return false;
    }
    if (m_pointerMessages.count(message) != 0) {
        LOG(ERROR) << "IPC: message " << Hex(message) << " of \"" << m_caption
                   << "\" carries a record of the program and cannot be accepted from other programs";
        return false;
    }
    m_accepted[message] = std::move(check);
    return true;
}

bool CWindowEndpoint::DeclarePointerMessage(UINT message)
{
    if (m_accepted.count(message) != 0) {
        LOG(ERROR) << "IPC: message " << Hex(message) << " of \"" << m_caption
                   << "\" is accepted from other programs, so it cannot carry a pointer";
        return false;
    }
    m_pointerMessages.insert(message);
    return true;
}

bool CWindowEndpoint::Accepts(UINT message, WPARAM wParam, LPARAM lParam) const
{
    auto found = m_accepted.find(message);
    if (found == m_accepted.end())
        return false;
    return !found->second || found->second(wParam, lParam);
}

bool CWindowEndpoint::Listen()
{
    if (m_listener.IsValid())
        return true;
    CUniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.IsValid()) {
        LOG(ERROR) << "IPC: cannot create the socket of window \"" << m_caption << "\", errno " << errno;
        return false;
    }
    const CIpcSocket::Address address = CIpcSocket::AddressFor(m_caption, ::geteuid());
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address.Raw), address.Length) != 0) {
        LOG(WARNING) << "IPC: the caption \"" << m_caption << "\" is taken already, errno " << errno;
        return false;
    }
    // Connections waiting in the kernel cost the program no file; the long
    // queue lets a burst of senders wait there instead of being refused.
    if (::listen(socket.Get(), SOMAXCONN) != 0)
        return false;

    m_slots = ConnectionSlotsForFileLimit();
    m_listener = std::move(socket);
    m_listenerNotifier.reset(new QSocketNotifier(m_listener.Get(), QSocketNotifier::Read));
    QObject::connect(m_listenerNotifier.get(), &QSocketNotifier::activated, m_listenerNotifier.get(),
                     [this] { OnListenerReadable(); });
    return true;
}

void CWindowEndpoint::OnListenerReadable()
{
    // A bounded number of connections per wake-up: the listener stays
    // readable, so the loop comes back, and a flood of senders cannot keep
    // the program's other events (and the waiting connections' reads) out.
    for (int accepted = 0; accepted < MAX_ACCEPTS_PER_WAKE; ++accepted) {
        CUniqueFd fd(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            if (errno != EMFILE && errno != ENFILE)
                return;
            // Out of files: a waiting connection makes room, or the listener
            // rests a moment instead of spinning on a queue it cannot take.
            LOG(WARNING) << "IPC: out of files while serving \"" << m_caption << "\"";
            if (!DropOldestConnection()) {
                PauseListener();
                return;
            }
            continue;
        }
        std::optional<CIpcSocket::Credentials> peer = CIpcSocket::PeerCredentials(fd.Get());
        if (!peer || peer->Uid != m_acceptedUid) {
            LOG(WARNING) << "IPC: refused a connection to \"" << m_caption << "\" from uid "
                         << (peer ? std::to_string(peer->Uid) : std::string("unknown"));
            continue;
        }
        // A sender writes its frame right after connecting, so it is usually
        // queued already: it is dispatched at once, so a flood of posts costs
        // neither a notifier nor a deadline timer per connection (objects
        // that would only be freed once the flood lets the loop run).
        const int raw = fd.Get();
        std::string frame;
        const EFrameRead read = ReadFrame(raw, frame);
        if (read != EFrameRead::NotYet) {
            if (read == EFrameRead::Frame) {
                std::weak_ptr<int> alive = m_alive;
                Dispatch(std::move(fd), peer->Pid, frame);
                if (alive.expired() || !m_listener.IsValid())
                    return;
            }
            continue;
        }

        // Every slot taken: the connection that has waited longest without
        // sending its frame goes, so idle peers cannot lock senders out.
        if (static_cast<int>(m_connections.size()) >= m_slots)
            DropOldestConnection();

        auto connection = std::make_unique<CConnection>();
        connection->Fd = std::move(fd);
        connection->Sender = peer->Pid;
        connection->Sequence = ++m_acceptSequence;
        connection->Notifier.reset(new QSocketNotifier(raw, QSocketNotifier::Read));
        QObject::connect(connection->Notifier.get(), &QSocketNotifier::activated, connection->Notifier.get(),
                         [this, raw] { OnConnectionReadable(raw); });
        connection->Deadline.reset(new QTimer);
        connection->Deadline->setSingleShot(true);
        QObject::connect(connection->Deadline.get(), &QTimer::timeout, connection->Deadline.get(),
                         [this, raw] { OnConnectionDeadline(raw); });
        connection->Deadline->start(FRAME_DEADLINE_MS);
        m_connections.emplace(raw, std::move(connection));
    }
}

CWindowEndpoint::EFrameRead CWindowEndpoint::ReadFrame(int fd, std::string& frame)
{
    // One buffer for every read: a frame is copied out of it before anything
    // else can run, so a nested event loop in a receiver may reuse it.
    m_frameBuffer.resize(CIpcFrame::MAX_REQUEST_BYTES + 1);
    const ssize_t received = ::recv(fd, m_frameBuffer.data(), m_frameBuffer.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
        return EFrameRead::NotYet;
    if (received <= 0)
        return EFrameRead::Nothing;
    if (static_cast<size_t>(received) > CIpcFrame::MAX_REQUEST_BYTES) {
        LOG(WARNING) << "IPC: dropped an oversized frame for \"" << m_caption << "\"";
        return EFrameRead::Nothing;
    }
    frame.assign(m_frameBuffer.data(), static_cast<size_t>(received));
    return EFrameRead::Frame;
}

void CWindowEndpoint::DropConnection(int fd)
{
    m_connections.erase(fd);
}

void CWindowEndpoint::OnConnectionDeadline(int fd)
{
    // A frame that arrived while the program was busy is still served; only a
    // connection that sent nothing goes.
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    const auto sequence = found->second->Sequence;
    const std::weak_ptr<int> alive = m_alive;
    OnConnectionReadable(fd);
    if (alive.expired())
        return;
    const auto still = m_connections.find(fd);
    if (still != m_connections.end() && still->second->Sequence == sequence)
        m_connections.erase(still);
}

bool CWindowEndpoint::DropOldestConnection()
{
    auto oldest = std::min_element(m_connections.begin(), m_connections.end(), [](const auto& a, const auto& b) {
        return a.second->Sequence < b.second->Sequence;
    });
    if (oldest == m_connections.end())
        return false;
    m_connections.erase(oldest);
    return true;
}

void CWindowEndpoint::PauseListener()
{
    if (!m_listenerNotifier)
        return;
    m_listenerNotifier->setEnabled(false);
    if (!m_listenerPause) {
        m_listenerPause.reset(new QTimer);
        m_listenerPause->setSingleShot(true);
        QObject::connect(m_listenerPause.get(), &QTimer::timeout, m_listenerPause.get(), [this] {
            if (m_listenerNotifier)
                m_listenerNotifier->setEnabled(true);
        });
    }
    m_listenerPause->start(LISTENER_PAUSE_MS);
}

void CWindowEndpoint::OnConnectionReadable(int fd)
{
    auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;

    std::string frame;
    const EFrameRead read = ReadFrame(fd, frame);
    if (read == EFrameRead::NotYet)
        return;

    // The connection leaves the table before the receiver runs, so a nested
    // event loop inside the receiver cannot dispatch the same frame again.
    CUniqueFd owned = std::move(found->second->Fd);
    const pid_t sender = found->second->Sender;
    m_connections.erase(found);
    if (read == EFrameRead::Frame)
        Dispatch(std::move(owned), sender, frame);
}

void CWindowEndpoint::Refuse(const IpcRequest& request, pid_t sender, const char* reason)
{
    ++m_refusedCount;
    const auto key = std::make_pair(sender, request.Message);
    if (m_loggedRefusals.count(key) != 0)
        return;
    if (m_loggedRefusals.size() >= MAX_LOGGED_REFUSALS) {
        if (!m_refusalLogFull)
            LOG(WARNING) << "IPC: further refused messages for \"" << m_caption << "\" are not logged";
        m_refusalLogFull = true;
        return;
    }
    m_loggedRefusals.insert(key);
    LOG(WARNING) << "IPC: refused message " << Hex(request.Message) << " ("
                 << (request.Kind == IpcRequest::EKind::Send ? "sent" : "posted") << ", " << reason << ") for \""
                 << m_caption << "\" from " << DescribeSender(sender);
}

void CWindowEndpoint::Dispatch(CUniqueFd fd, pid_t sender, const std::string& frame)
{
    std::optional<IpcRequest> request = CIpcFrame::DecodeRequest(frame);
    if (!request) {
        LOG(WARNING) << "IPC: dropped a malformed frame for \"" << m_caption << "\"";
        return;
    }

    const EMessageDelivery delivery =
        request->Kind == IpcRequest::EKind::Send ? EMessageDelivery::Sent : EMessageDelivery::Posted;
    // Refused before the receiver sees anything; a waiting sender learns it
    // from the connection closing without a reply.
    if (m_accepted.count(request->Message) == 0) {
        Refuse(*request, sender, "not accepted");
        return;
    }
    LRESULT result = 0;
    if (request->Message == WM_COPYDATA) {
        if (delivery == EMessageDelivery::Posted) {
            Refuse(*request, sender, "WM_COPYDATA cannot be posted");
            return;
        }
        // One extra NUL after the bytes, outside cbData, so a receiver that
        // reads the payload as a C string cannot run past it.
        std::string bytes = request->Payload;
        bytes.push_back('\0');
        COPYDATASTRUCT data;
        data.dwData = static_cast<ULONG_PTR>(request->DwData);
        data.cbData = static_cast<DWORD>(request->Payload.size());
        data.lpData = request->Payload.empty() ? nullptr : bytes.data();
        result = m_receiver.ReceiveMessage(WM_COPYDATA, static_cast<WPARAM>(request->WParam),
                                           reinterpret_cast<LPARAM>(&data), delivery);
    } else {
        const auto wParam = static_cast<WPARAM>(request->WParam);
        const auto lParam = static_cast<LPARAM>(request->LParam);
        if (!Accepts(request->Message, wParam, lParam)) {
            Refuse(*request, sender, "parameters refused");
            return;
        }
        result = m_receiver.ReceiveMessage(request->Message, wParam, lParam, delivery);
    }

    // The receiver may have destroyed this endpoint; from here on only the
    // connection, which this call owns, is touched.
    if (delivery == EMessageDelivery::Sent) {
        const std::string reply = CIpcFrame::EncodeReply(IpcReply{result});
        ::send(fd.Get(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}
