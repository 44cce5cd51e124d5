#pragma once

#include "glimpse/outputs/ViewerSendQueue.h"

#include <ace/Event_Handler.h>
#include <ace/SOCK_Stream.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class CRecordBlock;
class CTCPRender;

// One connection of a TCP render, registered with the render's reactor.
// Only the reactor thread reads, dispatches, sends and closes it: the
// delivering thread only appends records to its send queue (under the
// render's lock), and the reactor thread drains the queue without blocking,
// waiting for the socket to become writable when it is full. Returning -1
// from a read closes it: handle_close takes it out of the render's list,
// closes the socket and deletes the handler.
//
// A connection that has not sent its connect request when its deadline
// timer fires, or whose send queue would pass its budget, is marked dead: its
// socket is shut down, so its read side closes it on the reactor thread.
class CViewerHandler : public ACE_Event_Handler
{
public:
    static constexpr std::size_t INPUT_BUFFER_SIZE = 8024;
    static constexpr std::size_t COMPACT_WHEN_FREE = 2006;
    static constexpr int SEND_BUFFER_SIZE = 0x20000;

    CViewerHandler(CTCPRender& render, ACE_Reactor* reactor, std::size_t sendQueueLimit);

    ACE_SOCK_Stream& Peer() { return m_peer; }
    // Socket options and non-blocking mode of a freshly accepted connection.
    void PrepareSocket();
    // Reactor thread: closes the connection unless it has introduced itself
    // within delay.
    bool StartIntroductionDeadline(std::chrono::milliseconds delay);

    ACE_HANDLE get_handle() const override { return m_peer.get_handle(); }
    int handle_input(ACE_HANDLE handle) override;
    int handle_output(ACE_HANDLE handle) override;
    int handle_timeout(const ACE_Time_Value& now, const void* act) override;
    int handle_close(ACE_HANDLE handle, ACE_Reactor_Mask mask) override;

    // Any thread, under the render's lock: appends a record to the send
    // queue. A dead viewer takes nothing; a viewer whose queue would pass its
    // budget is marked dead. False when nothing was queued.
    bool Enqueue(std::shared_ptr<const CRecordBlock> record);
    // Reactor thread: sends what the socket takes now and waits for it to be
    // writable when something is left.
    void Flush();
    bool HasPending() const { return !m_queue.Empty(); }

    // Under the render's lock.
    bool Introduced() const { return m_introduced; }
    void SetIntroduced() { m_introduced = true; }
    // Reactor thread only.
    bool Granted() const { return m_granted; }
    void SetGranted(bool granted) { m_granted = granted; }
    bool Refused() const { return m_refused; }
    void SetRefused() { m_refused = true; }

private:
    // False when the viewer is to be closed.
    bool ConsumeMessages();
    void MarkDead();
    void StopWaitingForWritable();

    CTCPRender& m_render;
    ACE_SOCK_Stream m_peer;
    std::vector<std::uint8_t> m_input;
    std::size_t m_read = 0;
    std::size_t m_write = 0;
    CViewerSendQueue m_queue;
    bool m_writeScheduled = false; // reactor thread only
    bool m_introduced = false;
    bool m_granted = false;
    bool m_refused = false; // gave a wrong password: no grant any more
    std::atomic<bool> m_dead{false};
};
