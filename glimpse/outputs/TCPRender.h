#pragma once

#include "glimpse/core/Clock.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/ViewerMessage.h"
#include "glimpse/outputs/ControlPassword.h"
#include "glimpse/outputs/GrantLimiter.h"
#include "glimpse/outputs/KeyInjector.h"
#include "glimpse/outputs/PointerInjector.h"

#include <ace/Event_Handler.h>
#include <ace/SOCK_Acceptor.h>
#include <ace/Select_Reactor.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ACE_Reactor;

class CViewerHandler;
class IInputInjector;

struct STCPRenderSettings
{
    // Every interface, because remote viewers need the port; tests bind the
    // loopback address.
    std::string bindAddress = "0.0.0.0";
    // Bytes that may wait for one viewer; a viewer whose queue would pass it
    // is dropped. Records are shared between the queues, so the memory this
    // takes is that of the slowest viewer, not the sum over all.
    std::size_t sendQueueLimit = 16 * 1024 * 1024;
    // A connection that has not sent its connect request by then is closed.
    std::chrono::milliseconds connectRequestTimeout{5000};
    // Connections kept at a time, introduced or not; further ones are reset
    // at once. Never more than a quarter of the process's descriptor limit.
    std::size_t maxConnections = 128;
};

// The render that serves the stream to viewers over TCP (kind 3). It listens
// on its port with a reactor of its own, run by one thread; each accepted
// connection is a CViewerHandler. A viewer introduces itself with a connect
// request and then receives every record; the render is active while an
// introduced viewer is connected.
//
// Anyone who reaches the port may view. Pointer and key messages are applied
// only for a viewer whose connect request carried the right password, and
// only when the render was made with control and a non-empty password; after
// a wrong password a connection gets no grant any more, and a run of wrong
// passwords stops all grants for a while (CGrantLimiter).
//
// No viewer can hold up the delivering thread: Receive only appends the
// record to each introduced viewer's bounded send queue and wakes the
// reactor, which sends without blocking. A viewer that falls a whole queue
// behind is dropped; a connection that does not introduce itself in time is
// closed; connections past the cap are reset as soon as they are accepted.
//
// Threads: the reactor thread accepts, reads, dispatches, injects, sends and
// closes viewers (only it deletes handlers); the delivering thread queues
// records in Receive. The render's lock guards the viewer list, the
// introduced flags and the running flag; lock order: the render's lock
// before a send queue's.
class CTCPRender : public CRender, public ACE_Event_Handler
{
public:
    // courseType: where a viewer's course type is published (process-wide).
    CTCPRender(std::int32_t port, bool control, std::string_view password, std::shared_ptr<IInputInjector> input,
               IClock& clock, std::atomic<std::int32_t>* courseType, STCPRenderSettings settings = {});
    ~CTCPRender() override;

    int Init() override;
    int Receive(CStreamBuffer* holder) override;
    void Close() override;
    int IsActive() override;

    // The port listened on (the chosen one when the render was made with 0).
    std::uint16_t ListeningPort() const { return m_boundPort.load(); }
    std::size_t ViewerCount();

    // Reactor thread.
    void HandleClientMessage(CViewerHandler& viewer, const ViewerMessage& message);
    void RemoveViewer(CViewerHandler* viewer);

    // The acceptor's events, and the wake-up that Receive sends through the
    // reactor's notification (handle_exception), which flushes the queues.
    ACE_HANDLE get_handle() const override;
    int handle_input(ACE_HANDLE handle) override;
    int handle_exception(ACE_HANDLE handle) override;

private:
    void AddViewer();
    // Whether another connection may be kept (reactor thread).
    bool HasRoomForViewer();
    // Under the render's lock: wakes the reactor to flush the send queues,
    // at most one wake-up waiting at a time.
    void WakeSender();
    void Introduce(CViewerHandler& viewer, const ConnectRequestFields& request);
    void RunReactor();
    void StopReactor();

    const std::int32_t m_port;
    const bool m_controlOffered;
    CControlPassword m_password;
    std::shared_ptr<IInputInjector> m_input;
    std::atomic<std::int32_t>* m_courseType;
    const STCPRenderSettings m_settings;
    CGrantLimiter m_limiter;
    CPointerInjector m_pointer;
    CKeyInjector m_keys;

    std::unique_ptr<ACE_Select_Reactor> m_reactorImpl;
    std::unique_ptr<ACE_Reactor> m_reactor;
    ACE_SOCK_Acceptor m_acceptor;
    std::thread m_reactorThread;
    std::atomic<std::uint16_t> m_boundPort{0};
    std::size_t m_connectionCap = 0;
    std::atomic<bool> m_wakeQueued{false};

    std::vector<CViewerHandler*> m_viewers; // under m_renderLock
    std::atomic<bool> m_active{false};
};
