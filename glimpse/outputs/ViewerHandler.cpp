#include "glimpse/outputs/ViewerHandler.h"

#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/TCPRender.h"

#include <ace/Reactor.h>

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

CViewerHandler::CViewerHandler(CTCPRender& render, ACE_Reactor* reactor, std::size_t sendQueueLimit)
    : ACE_Event_Handler(reactor), m_render(render), m_input(INPUT_BUFFER_SIZE), m_queue(sendQueueLimit)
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

bool CViewerHandler::StartIntroductionDeadline(std::chrono::milliseconds delay)
{
    ACE_Time_Value after;
    after.msec(static_cast<long>(delay.count()));
    return reactor()->schedule_timer(this, nullptr, after) != -1;
}

int CViewerHandler::handle_timeout(const ACE_Time_Value&, const void*)
{
    if (!m_introduced)
        MarkDead();
    return 0;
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
    if (reactor() != nullptr) {
        reactor()->cancel_timer(this);
        reactor()->remove_handler(this, ACE_Event_Handler::ALL_EVENTS_MASK | ACE_Event_Handler::DONT_CALL);
    }
    m_render.RemoveViewer(this);
    m_peer.close();
    delete this;
    return 0;
}

bool CViewerHandler::Enqueue(std::shared_ptr<const CRecordBlock> record)
{
    if (m_dead.load())
        return false;
    if (m_queue.Push(std::move(record)))
        return true;
    MarkDead();
    return false;
}

int CViewerHandler::handle_output(ACE_HANDLE)
{
    Flush();
    return 0;
}

void CViewerHandler::Flush()
{
    switch (m_queue.SendTo(m_peer.get_handle())) {
    case CViewerSendQueue::ESendResult::Blocked:
        if (!m_writeScheduled && reactor()->schedule_wakeup(this, ACE_Event_Handler::WRITE_MASK) != -1)
            m_writeScheduled = true;
        break;
    case CViewerSendQueue::ESendResult::Drained:
        StopWaitingForWritable();
        break;
    case CViewerSendQueue::ESendResult::Failed:
        StopWaitingForWritable();
        MarkDead();
        break;
    }
}

void CViewerHandler::StopWaitingForWritable()
{
    if (!m_writeScheduled)
        return;
    reactor()->cancel_wakeup(this, ACE_Event_Handler::WRITE_MASK);
    m_writeScheduled = false;
}

void CViewerHandler::MarkDead()
{
    m_dead.store(true);
    ::shutdown(m_peer.get_handle(), SHUT_RDWR);
}
