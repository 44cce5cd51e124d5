#pragma once

#include <ace/Event_Handler.h>
#include <ace/SOCK_Stream.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

class CTCPRender;

// One viewer of a TCP render: its connection, registered with the render's
// reactor for reading. Only the reactor thread reads, dispatches and closes
// it; the delivering thread sends records to it under the render's lock.
// Returning -1 from a read closes it: handle_close takes it out of the
// render's list, closes the socket and deletes the handler.
class CViewerHandler : public ACE_Event_Handler
{
public:
    static constexpr std::size_t INPUT_BUFFER_SIZE = 8024;
    static constexpr std::size_t COMPACT_WHEN_FREE = 2006;
    static constexpr int SEND_BUFFER_SIZE = 0x20000;

    CViewerHandler(CTCPRender& render, ACE_Reactor* reactor);

    ACE_SOCK_Stream& Peer() { return m_peer; }
    // Socket options and non-blocking mode of a freshly accepted connection.
    void PrepareSocket();

    ACE_HANDLE get_handle() const override { return m_peer.get_handle(); }
    int handle_input(ACE_HANDLE handle) override;
    int handle_close(ACE_HANDLE handle, ACE_Reactor_Mask mask) override;

    // Sends all bytes within timeout; a viewer that does not take them in
    // time, or whose connection failed, is marked dead (nothing more is sent
    // to it) and its socket is shut down, so its read side closes it.
    // Caller holds the render's lock.
    bool Send(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout);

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

    CTCPRender& m_render;
    ACE_SOCK_Stream m_peer;
    std::vector<std::uint8_t> m_input;
    std::size_t m_read = 0;
    std::size_t m_write = 0;
    bool m_introduced = false;
    bool m_granted = false;
    bool m_refused = false; // gave a wrong password: no grant any more
    std::atomic<bool> m_dead{false};
};
