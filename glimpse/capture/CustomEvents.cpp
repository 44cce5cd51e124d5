#include "glimpse/capture/CustomEvents.h"

#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CourseType.h"

#include "glimpse/core/Clock.h"

#include "framework/system/HeapText.h"
#include "framework/system/TextCodec.h"
#include "framework/window/Wnd.h"

CCustomEvents::CCustomEvents(IClock& clock, std::string titleLogFolder)
    : m_clock(clock), m_titleLog(std::move(titleLogFolder))
{
}

void CCustomEvents::PublishTiming(std::uint32_t startMs, std::uint32_t pausedTotalMs)
{
    m_timing.store(std::uint64_t{startMs} | std::uint64_t{pausedTotalMs} << 32);
}

std::uint32_t CCustomEvents::StreamTimeNow()
{
    const std::uint64_t timing = m_timing.load();
    const auto startMs = static_cast<std::uint32_t>(timing);
    const auto pausedTotalMs = static_cast<std::uint32_t>(timing >> 32);
    return m_clock.NowMs() - pausedTotalMs - startMs;
}

void CCustomEvents::AddCustomEvent(std::int32_t type, std::string_view text)
{
    const HWND sink = m_sink.load();
    if (sink == nullptr)
        return;
    if (type == 0)
        m_titleLog.OnCustomEvent(g_courseType.load(), type, StreamTimeNow(), text);
    ::PostMessage(sink, SCaptureMessages::Get().custom, MakeHeapText(CTextCodec::Utf8ToAnsi(text)),
                  static_cast<LPARAM>(type), FreeHeapText);
}
