#pragma once

#include "glimpse/capture/TitleLog.h"

#include "framework/window/WindowTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class IClock;

// What the control thread's AddCustomEvent shares with the capture thread:
// the sink queue the events are posted to, the timing values the log lines
// are stamped with, and the title log. The capture thread publishes the sink
// while its surface is open and the timing at every change; AddCustomEvent
// reads them without waiting for the capture thread.
class CCustomEvents
{
public:
    // titleLogFolder empty: the data folder's "Podium" folder.
    explicit CCustomEvents(IClock& clock, std::string titleLogFolder = {});
    CCustomEvents(const CCustomEvents&) = delete;
    CCustomEvents& operator=(const CCustomEvents&) = delete;

    // Control thread. Nothing happens while no sink is published (the capture
    // thread does not run). Otherwise the text (UTF-8) is converted to
    // GB18030 once and posted to the sink as the custom message with a heap
    // copy, which the capture thread makes into a record and frees (the
    // queue frees it when the message is never taken). An event of type 0 is
    // also written to the title log when one is open, stamped with the
    // published timing.
    void AddCustomEvent(std::int32_t type, std::string_view text);

    // Capture thread: the sink queue's handle, nullptr when there is none.
    void PublishSink(HWND sink) { m_sink.store(sink); }
    // Any thread: the published sink, nullptr while none is.
    HWND Sink() const { return m_sink.load(); }
    // Capture thread: stream time = clock now - start - paused total.
    void PublishTiming(std::uint32_t startMs, std::uint32_t pausedTotalMs);

    // The stream time by the published timing.
    std::uint32_t StreamTimeNow();

    CTitleLog& TitleLog() { return m_titleLog; }

private:
    IClock& m_clock;
    std::atomic<HWND> m_sink{nullptr};
    // Start time in the low, paused total in the high 32 bits: one value, so
    // a reader never pairs a new start with an old paused total.
    std::atomic<std::uint64_t> m_timing{0};
    CTitleLog m_titleLog;
};
