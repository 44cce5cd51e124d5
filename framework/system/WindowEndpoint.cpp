#include "framework/system/WindowEndpoint.h"

#include "framework/system/IpcFrame.h"
#include "framework/system/IpcSocket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <glog/logging.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

struct CWindowEndpoint::CConnection
{
    CUniqueFd Fd;
    DeferredPtr<QSocketNotifier> Notifier;
    DeferredPtr<QTimer> IdleTimer;
};

CWindowEndpoint::CWindowEndpoint(std::string caption, IMessageReceiver& receiver)
    : m_caption(std::move(caption)), m_receiver(receiver), m_acceptedUid(::geteuid()), m_alive(std::make_shared<int>(0))
{
}

CWindowEndpoint::~CWindowEndpoint() = default;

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
    if (::listen(socket.Get(), MAX_CONNECTIONS) != 0)
        return false;

    m_listener = std::move(socket);
    m_listenerNotifier.reset(new QSocketNotifier(m_listener.Get(), QSocketNotifier::Read));
    QObject::connect(m_listenerNotifier.get(), &QSocketNotifier::activated, m_listenerNotifier.get(),
                     [this] { OnListenerReadable(); });
    return true;
}

void CWindowEndpoint::OnListenerReadable()
{
    for (;;) {
        CUniqueFd fd(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid())
            return;
        std::optional<uid_t> peer = CIpcSocket::PeerUid(fd.Get());
        if (!peer || *peer != m_acceptedUid) {
            LOG(WARNING) << "IPC: refused a connection to \"" << m_caption << "\" from uid "
                         << (peer ? std::to_string(*peer) : std::string("unknown"));
            continue;
        }
        if (static_cast<int>(m_connections.size()) >= MAX_CONNECTIONS) {
            LOG(WARNING) << "IPC: too many connections to \"" << m_caption << "\"";
            continue;
        }

        const int raw = fd.Get();
        auto connection = std::make_unique<CConnection>();
        connection->Fd = std::move(fd);
        connection->Notifier.reset(new QSocketNotifier(raw, QSocketNotifier::Read));
        QObject::connect(connection->Notifier.get(), &QSocketNotifier::activated, connection->Notifier.get(),
                         [this, raw] { OnConnectionReadable(raw); });
        connection->IdleTimer.reset(new QTimer);
        connection->IdleTimer->setSingleShot(true);
        QObject::connect(connection->IdleTimer.get(), &QTimer::timeout, connection->IdleTimer.get(),
                         [this, raw] { DropConnection(raw); });
        connection->IdleTimer->start(IDLE_TIMEOUT_MS);
        m_connections.emplace(raw, std::move(connection));

        // A sender writes its frame right after connecting, so it is usually
        // queued already; reading it now keeps posts in the order they came.
        std::weak_ptr<int> alive = m_alive;
        OnConnectionReadable(raw);
        if (alive.expired() || !m_listener.IsValid())
            return;
    }
}

void CWindowEndpoint::DropConnection(int fd)
{
    m_connections.erase(fd);
}

void CWindowEndpoint::OnConnectionReadable(int fd)
{
    auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;

    std::string frame(CIpcFrame::MAX_REQUEST_BYTES + 1, '\0');
    ssize_t received = ::recv(fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
        return;

    // The connection leaves the table before the receiver runs, so a nested
    // event loop inside the receiver cannot dispatch the same frame again.
    CUniqueFd owned = std::move(found->second->Fd);
    m_connections.erase(found);
    if (received <= 0)
        return;
    if (static_cast<size_t>(received) > CIpcFrame::MAX_REQUEST_BYTES) {
        LOG(WARNING) << "IPC: dropped an oversized frame for \"" << m_caption << "\"";
        return;
    }
    frame.resize(static_cast<size_t>(received));
    Dispatch(std::move(owned), frame);
}

void CWindowEndpoint::Dispatch(CUniqueFd fd, const std::string& frame)
{
    std::optional<IpcRequest> request = CIpcFrame::DecodeRequest(frame);
    if (!request) {
        LOG(WARNING) << "IPC: dropped a malformed frame for \"" << m_caption << "\"";
        return;
    }

    const EMessageDelivery delivery =
        request->Kind == IpcRequest::EKind::Send ? EMessageDelivery::Sent : EMessageDelivery::Posted;
    LRESULT result = 0;
    if (request->Message == WM_COPYDATA) {
        if (delivery == EMessageDelivery::Posted)
            return;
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
        result = m_receiver.ReceiveMessage(request->Message, static_cast<WPARAM>(request->WParam),
                                           static_cast<LPARAM>(request->LParam), delivery);
    }

    // The receiver may have destroyed this endpoint; from here on only the
    // connection, which this call owns, is touched.
    if (delivery == EMessageDelivery::Sent) {
        const std::string reply = CIpcFrame::EncodeReply(IpcReply{result});
        ::send(fd.Get(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}
