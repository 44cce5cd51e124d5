#include "glimpse/capture/CaptureSink.h"

#include "glimpse/capture/IScreenBackend.h"

#include "framework/window/Wnd.h"

#include <chrono>

CCaptureSink::CCaptureSink(IScreenBackend& backend) : m_backend(backend)
{
    m_queue.SetWakeDescriptor(m_backend.EventDescriptor());
}

void CCaptureSink::StartFrameTimer(UINT intervalMs)
{
    m_queue.SetTimer(FRAME_TIMER_ID, intervalMs);
}

void CCaptureSink::PostDisplayEvents()
{
    if (m_backend.TakeDisplayChange())
        ::PostMessage(Handle(), WM_DISPLAYCHANGE);
}

bool CCaptureSink::Peek(MSG& msg)
{
    PostDisplayEvents();
    return m_queue.PeekMessage(&msg, PM_REMOVE) != FALSE;
}

bool CCaptureSink::Wait(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        PostDisplayEvents();
        int leftMs = timeoutMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            leftMs = left > 0 ? static_cast<int>(left) : 0;
        }
        switch (m_queue.Wait(leftMs)) {
        case EQueueWake::Message:
            return true;
        case EQueueWake::TimeOut:
            return false;
        case EQueueWake::Descriptor:
            // Events arrived; a display change among them becomes a message.
            // A descriptor that stays readable without events (a broken
            // connection) is reported as a change by the backend.
            break;
        }
    }
}

LRESULT CCaptureSink::Dispatch(const MSG& msg)
{
    if (msg.message == WM_DISPLAYCHANGE)
        m_displayChanged = true;
    return 0;
}

bool CCaptureSink::TakeDisplayChanged()
{
    const bool changed = m_displayChanged;
    m_displayChanged = false;
    return changed;
}

void CCaptureSink::Close()
{
    m_queue.KillTimer(FRAME_TIMER_ID);
    m_queue.Close();
}
