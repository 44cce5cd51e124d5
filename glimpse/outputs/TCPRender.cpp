#include "glimpse/outputs/TCPRender.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/core/Source.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/outputs/InputInjector.h"
#include "glimpse/outputs/ViewerHandler.h"

#include <ace/INET_Addr.h>
#include <ace/OS_NS_Thread.h>
#include <ace/Reactor.h>
#include <ace/Select_Reactor.h>

#include <algorithm>
#include <sys/resource.h>
#include <sys/socket.h>

namespace {

constexpr const char* START_FAILED = "启动失败";
constexpr int LISTEN_BACKLOG = 5;

// The setting, held to a quarter of the descriptor limit, so that viewers
// never use up the descriptors of the host process.
std::size_t ConnectionCap(std::size_t wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(limit.rlim_cur / 4));
    return std::max<std::size_t>(wanted, 1);
}

// Closes with a reset, so the peer learns at once that it was refused.
void Refuse(ACE_SOCK_Stream& peer)
{
    linger reset{1, 0};
    peer.set_option(SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    peer.close();
}

} // namespace

CTCPRender::CTCPRender(std::int32_t port, bool control, std::string_view password,
                       std::shared_ptr<IInputInjector> input, IClock& clock, std::atomic<std::int32_t>* courseType,
                       STCPRenderSettings settings)
    : m_port(port), m_controlOffered(control && !CControlPassword(password).IsEmpty()),
      m_password(m_controlOffered ? password : std::string_view()), m_input(std::move(input)), m_courseType(courseType),
      m_settings(std::move(settings)), m_limiter(clock), m_keys(*m_input)
{
    m_kind = RENDER_KIND_TCP;
}

CTCPRender::~CTCPRender()
{
    Close();
}

int CTCPRender::Init()
{
    if (m_running.load() != 0)
        return 1;
    m_reactorImpl = std::make_unique<ACE_Select_Reactor>();
    m_reactor = std::make_unique<ACE_Reactor>(m_reactorImpl.get());
    reactor(m_reactor.get());
    const ACE_INET_Addr address(static_cast<u_short>(m_port), m_settings.bindAddress.c_str());
    if (m_acceptor.open(address, 1, PF_INET, LISTEN_BACKLOG) == -1 ||
        m_reactor->register_handler(this, ACE_Event_Handler::ACCEPT_MASK) == -1) {
        m_acceptor.close();
        reactor(nullptr);
        m_reactor.reset();
        m_reactorImpl.reset();
        SetLastError(START_FAILED);
        return 0;
    }
    ACE_INET_Addr bound;
    if (m_acceptor.get_local_addr(bound) == 0)
        m_boundPort.store(bound.get_port_number());
    m_connectionCap = ConnectionCap(m_settings.maxConnections);
    m_wakeQueued.store(false);
    m_reactorThread = std::thread([this] { RunReactor(); });
    m_running.store(1);
    return 1;
}

void CTCPRender::RunReactor()
{
    // A reactor dispatches only on its owner thread.
    m_reactor->owner(ACE_OS::thr_self());
    m_reactor->run_reactor_event_loop();
}

void CTCPRender::Close()
{
    if (!m_reactor)
        return;
    {
        // Receive tests the flag under the lock before it wakes the reactor.
        CAutoLock lock(&m_renderLock);
        m_running.store(0);
    }
    StopReactor();
    std::vector<CViewerHandler*> viewers;
    {
        CAutoLock lock(&m_renderLock);
        viewers = m_viewers;
    }
    for (CViewerHandler* viewer : viewers) {
        m_reactor->remove_handler(viewer, ACE_Event_Handler::ALL_EVENTS_MASK | ACE_Event_Handler::DONT_CALL);
        viewer->handle_close(ACE_INVALID_HANDLE, ACE_Event_Handler::ALL_EVENTS_MASK);
    }
    reactor(nullptr);
    m_reactor.reset();
    m_reactorImpl.reset();
    m_boundPort.store(0);
    m_password.Wipe();
}

void CTCPRender::StopReactor()
{
    // Once the loop has ended and its thread is joined, nothing accepts or
    // reads any more, so the acceptor and the viewers are taken down here on
    // the closing thread without racing the reactor.
    m_reactor->end_reactor_event_loop();
    if (m_reactorThread.joinable())
        m_reactorThread.join();
    m_reactor->remove_handler(this, ACE_Event_Handler::ACCEPT_MASK | ACE_Event_Handler::DONT_CALL);
    m_acceptor.close();
}

int CTCPRender::IsActive()
{
    return m_active.load() ? 1 : 0;
}

std::size_t CTCPRender::ViewerCount()
{
    CAutoLock lock(&m_renderLock);
    return m_viewers.size();
}

ACE_HANDLE CTCPRender::get_handle() const
{
    return m_acceptor.get_handle();
}

int CTCPRender::handle_input(ACE_HANDLE)
{
    AddViewer();
    return 0;
}

void CTCPRender::AddViewer()
{
    auto* viewer = new CViewerHandler(*this, m_reactor.get(), m_settings.sendQueueLimit);
    if (m_acceptor.accept(viewer->Peer()) == -1) {
        delete viewer;
        return;
    }
    if (!HasRoomForViewer()) {
        Refuse(viewer->Peer());
        delete viewer;
        return;
    }
    viewer->PrepareSocket();
    if (m_reactor->register_handler(viewer, ACE_Event_Handler::READ_MASK) == -1) {
        Refuse(viewer->Peer());
        delete viewer;
        return;
    }
    {
        CAutoLock lock(&m_renderLock);
        m_viewers.push_back(viewer);
    }
    // Without its deadline a connection could stay pending for good: close
    // it at once instead.
    if (!viewer->StartIntroductionDeadline(m_settings.connectRequestTimeout))
        viewer->handle_close(ACE_INVALID_HANDLE, ACE_Event_Handler::ALL_EVENTS_MASK);
}

bool CTCPRender::HasRoomForViewer()
{
    CAutoLock lock(&m_renderLock);
    return m_viewers.size() < m_connectionCap;
}

void CTCPRender::RemoveViewer(CViewerHandler* viewer)
{
    bool introducedLeft = false;
    {
        CAutoLock lock(&m_renderLock);
        m_viewers.erase(std::remove(m_viewers.begin(), m_viewers.end(), viewer), m_viewers.end());
        introducedLeft = std::any_of(m_viewers.begin(), m_viewers.end(),
                                     [](const CViewerHandler* other) { return other->Introduced(); });
    }
    if (introducedLeft || !m_active.exchange(false))
        return;
    m_wantsFeedback.store(false);
    m_isFeedback.store(false);
    if (CSource* source = GetSource())
        source->SetFeedBackChanged();
}

int CTCPRender::Receive(CStreamBuffer* holder)
{
    if (m_running.load() == 0 || holder == nullptr)
        return 0;
    const std::shared_ptr<const CRecordBlock> record = holder->Record();
    CAutoLock lock(&m_renderLock);
    if (m_running.load() == 0)
        return 0;
    bool queued = false;
    for (CViewerHandler* viewer : m_viewers) {
        if (viewer->Introduced())
            queued = viewer->Enqueue(record) || queued;
    }
    if (queued)
        WakeSender();
    return 0;
}

void CTCPRender::WakeSender()
{
    // One notification in the reactor's pipe at a time, so the pipe never
    // fills and this never blocks.
    if (!m_wakeQueued.exchange(true) && m_reactor->notify(this, ACE_Event_Handler::EXCEPT_MASK) == -1)
        m_wakeQueued.store(false);
}

int CTCPRender::handle_exception(ACE_HANDLE)
{
    // Cleared before the flush: a record queued from now on wakes again.
    m_wakeQueued.store(false);
    std::vector<CViewerHandler*> viewers;
    {
        CAutoLock lock(&m_renderLock);
        viewers = m_viewers;
    }
    // Only this thread deletes viewers, so the copies stay valid.
    for (CViewerHandler* viewer : viewers) {
        if (viewer->HasPending())
            viewer->Flush();
    }
    return 0;
}

void CTCPRender::HandleClientMessage(CViewerHandler& viewer, const ViewerMessage& message)
{
    switch (static_cast<ClientMessageType>(message.type)) {
    case ClientMessageType::PointerEvent:
        if (viewer.Granted()) {
            IGlimpseOwner* owner = GetOwner();
            m_pointer.Apply(*m_input, message.Pointer(), owner != nullptr ? owner->CaptureRect() : ScreenRect{});
        }
        break;
    case ClientMessageType::KeyEvent:
        if (viewer.Granted()) {
            const KeyEventFields key = message.Key();
            m_keys.InjectKeyEvent(key.keysym, key.down);
        }
        break;
    case ClientMessageType::ConnectRequest:
        Introduce(viewer, message.Connect());
        break;
    case ClientMessageType::KeyFrameRequest:
        if (viewer.Introduced()) {
            if (CSource* source = GetSource())
                source->RequestKeyFrame();
        }
        break;
    case ClientMessageType::FeedBack:
        if (viewer.Introduced() && IsFeedback()) {
            if (CSource* source = GetSource())
                source->FeedBack();
        }
        break;
    default:
        break;
    }
}

void CTCPRender::Introduce(CViewerHandler& viewer, const ConnectRequestFields& request)
{
    viewer.SetGranted(false);
    bool accepted = true;
    if (m_controlOffered) {
        if (!m_password.Matches(request.password)) {
            viewer.SetRefused();
            m_limiter.RecordFailure();
        }
        accepted = !viewer.Refused() && m_limiter.GrantsAllowed();
        viewer.SetGranted(accepted);
    }
    // The reply joins the viewer's queue before any record can, because
    // records are queued only for introduced viewers under the same lock.
    {
        CAutoLock lock(&m_renderLock);
        viewer.Enqueue(CRecordBlock::Own(MakeConnectReplyRecord(m_controlOffered, accepted)));
        viewer.SetIntroduced();
    }
    viewer.Flush();
    // The first viewer makes the render active before the key frame is asked
    // for, so a capture that starts for it serves that key frame.
    CSource* source = GetSource();
    if (!m_active.exchange(true)) {
        if (m_courseType != nullptr)
            m_courseType->store(static_cast<std::int32_t>(request.courseType));
        m_wantsFeedback.store(true);
        if (source != nullptr)
            source->SetFeedBackChanged();
    }
    if (source != nullptr)
        source->RequestKeyFrame();
}
