#include "glimpse/outputs/ViewerHandler.h"

#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/TCPRender.h"

#include <ace/Reactor.h>

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

CViewerHandler::CViewerHandler(CTCPRender& render, ACE_Reactor* reactor)
    : ACE_Event_Handler(reactor), m_render(render), m_input(INPUT_BUFFER_SIZE)
{
}

void CViewerHandler::PrepareSocket()
{
    int on = 1;
    m_peer.set_option(IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    int sendBuffer = SEND_BUFFER_SIZE;
    m_peer.set_option(SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    m_peer.enable(ACE_NONBLOCK);
}

int CViewerHandler::handle_input(ACE_HANDLE)
{
    while (true) {
        const ssize_t count = ::recv(m_peer.get_handle(), m_input.data() + m_write, m_input.size() - m_write, 0);
        if (count == 0)
            return -1;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
        }
        m_write += static_cast<std::size_t>(count);
        if (!ConsumeMessages())
            return -1;
        if (m_input.size() - m_write <= COMPACT_WHEN_FREE) {
            std::copy(m_input.begin() + static_cast<std::ptrdiff_t>(m_read),
                      m_input.begin() + static_cast<std::ptrdiff_t>(m_write), m_input.begin());
            m_write -= m_read;
            m_read = 0;
        }
    }
}

bool CViewerHandler::ConsumeMessages()
{
    while (true) {
        const ViewerFrame frame =
            FrameViewerMessage(std::span<const std::uint8_t>(m_input).subspan(m_read, m_write - m_read));
        if (frame.status == ViewerFrameStatus::Bad)
            return false;
        if (frame.status == ViewerFrameStatus::NeedMore)
            return true;
        m_render.HandleClientMessage(*this, frame.message);
        m_read += frame.message.bytes.size();
    }
}

int CViewerHandler::handle_close(ACE_HANDLE, ACE_Reactor_Mask)
{
    if (reactor() != nullptr)
        reactor()->remove_handler(this, ACE_Event_Handler::ALL_EVENTS_MASK | ACE_Event_Handler::DONT_CALL);
    m_render.RemoveViewer(this);
    m_peer.close();
    delete this;
    return 0;
}

bool CViewerHandler::Send(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout)
{
    if (m_dead.load())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_peer.get_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd writable{m_peer.get_handle(), POLLOUT, 0};
            if (left.count() > 0 && ::poll(&writable, 1, static_cast<int>(left.count())) > 0)
                continue;
            if (left.count() > 0 && errno == EINTR)
                continue;
        }
        MarkDead();
        return false;
    }
    return true;
}

void CViewerHandler::MarkDead()
{
    m_dead.store(true);
    ::shutdown(m_peer.get_handle(), SHUT_RDWR);
}
