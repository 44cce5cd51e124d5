#include "glimpse/capture/CaptureLoop.h"

#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CustomEvents.h"
#include "glimpse/capture/IScreenBackend.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/Clock.h"
#include "glimpse/core/Source.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamBufferRef.h"

#include "framework/system/HeapText.h"
#include "framework/window/Wnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {

// The wait while paused, and the longest single wait of the capture thread.
constexpr std::uint32_t IDLE_WAIT_MS = 10;
constexpr std::uint32_t MAX_WAIT_MS = 100;
// A pointer move from the hook sends its cursor record at once, but not
// more often than this.
constexpr std::uint32_t CURSOR_RECORD_SPACING_MS = 8;
// Around a pointer position, the area its old and new shape may cover.
constexpr int POINTER_REACH = 32;
constexpr std::uint16_t LEFT_BUTTON_FLAG = 0x02;

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    ScreenRect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return result.IsEmpty() ? ScreenRect{} : result;
}

} // namespace

CCaptureLoop::CCaptureLoop(CSource& target, const SCaptureParameters& parameters,
                           std::shared_ptr<CCaptureSelection> selection, std::shared_ptr<IScreenBackend> backend,
                           std::shared_ptr<CCustomEvents> events, IClock& clock)
    : m_target(&target), m_parameters(parameters), m_selection(std::move(selection)), m_backend(std::move(backend)),
      m_events(std::move(events)), m_clock(clock), m_surface(*m_backend, m_codec, *this, *m_events),
      m_frameIntervalMs(parameters.FrameIntervalMs()), m_keyIntervalMs(parameters.KeyFrameIntervalMs())
{
    m_surfaceSettings.colourDepth = parameters.colorDepth;
    m_surfaceSettings.encoding = parameters.Encoding();
    m_surfaceSettings.tileSize = parameters.TileSize();
    m_surfaceSettings.frameIntervalMs = static_cast<int>(m_frameIntervalMs);
    m_surfaceSettings.record = parameters.record;
}

CCaptureLoop::~CCaptureLoop()
{
    m_surface.Close();
}

void CCaptureLoop::Run()
{
    if (m_surface.Open(m_surfaceSettings)) {
        m_sink.store(m_surface.Sink()->Handle());
        SetUp();
        SetPhase(EPhase::Running);
        Loop();
    }
    m_sink.store(nullptr);
    m_surface.Close();
    m_selection->PublishCaptureRect({});
    SetPhase(EPhase::Ended);
}

void CCaptureLoop::SetPhase(EPhase phase)
{
    {
        std::lock_guard lock(m_phaseLock);
        m_phase = phase;
    }
    m_phaseChanged.notify_all();
}

CCaptureLoop::EPhase CCaptureLoop::Phase()
{
    std::lock_guard lock(m_phaseLock);
    return m_phase;
}

CCaptureLoop::EPhase CCaptureLoop::WaitWhileStarting(int timeoutMs)
{
    std::unique_lock lock(m_phaseLock);
    m_phaseChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_phase != EPhase::Starting; });
    return m_phase;
}

bool CCaptureLoop::WaitForEnd(int timeoutMs)
{
    std::unique_lock lock(m_phaseLock);
    return m_phaseChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return m_phase == EPhase::Ended; });
}

HWND CCaptureLoop::Sink() const
{
    return m_sink.load();
}

bool CCaptureLoop::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND sink = m_sink.load();
    return sink != nullptr && ::PostMessage(sink, message, wParam, lParam) != FALSE;
}

void CCaptureLoop::Quit()
{
    m_quit.store(true);
    Post(SCaptureMessages::Get().quit);
}

void CCaptureLoop::ForceKeyFrame()
{
    std::lock_guard lock(m_keyLock);
    m_forceKey = true;
}

bool CCaptureLoop::RequestKeyFrame()
{
    std::lock_guard lock(m_keyLock);
    return !std::exchange(m_keyRequested, true);
}

void CCaptureLoop::WaitForEmission()
{
    CAutoLock lock(&m_frameLock);
}

void CCaptureLoop::Unlink()
{
    std::lock_guard lock(m_linkLock);
    m_target = nullptr;
}

void CCaptureLoop::Deliver(CStreamBuffer* holder)
{
    ++m_delivered;
    CStreamBufferRef record = CStreamBufferRef::Adopt(holder); // let go here once unlinked
    std::lock_guard lock(m_linkLock);
    if (m_target != nullptr)
        m_target->Deliver(std::move(record));
}

void CCaptureLoop::SetLastError(std::string_view text)
{
    std::lock_guard lock(m_linkLock);
    if (m_target != nullptr)
        m_target->SetLastError(text);
}

// -- The capture thread -----------------------------------------------------

void CCaptureLoop::SetUp()
{
    const ScreenRect screen = m_surface.ScreenRectangle();
    ScreenRect rect = screen;
    // Only the window mode survives a new thread; an area is chosen again
    // through the area frame.
    const SSelectionState selection = m_selection->BeginRun();
    if (selection.mode == ECaptureMode::Window) {
        if (selection.window == 0 || !m_backend->GetWindowRect(selection.window, rect))
            rect = selection.area;
    }
    rect = Intersect(rect, screen);
    if (rect.IsEmpty())
        rect = screen;
    m_surface.SetCaptureRect(rect);
    m_selection->PublishCaptureRect(rect);
    m_surface.ForgetTitle();
    m_firstFrameDone = false;
    m_pausedTotalMs = 0;
    m_paused = false;
    m_rereadAll = true;
    ForceKeyFrame();
    PublishTiming();
}

void CCaptureLoop::Loop()
{
    CCaptureSink& sink = *m_surface.Sink();
    while (!m_quit.load()) {
        MSG msg{};
        while (!m_quit.load() && sink.Peek(msg))
            Handle(msg);
        if (m_quit.load())
            break;
        if (m_surface.HookFailed())
            PollPointer();
        const std::uint32_t now = m_clock.NowMs();
        const std::uint32_t elapsed = ElapsedMs(now, m_lastFrameMs);
        if (m_paused || (m_firstFrameDone && elapsed < m_frameIntervalMs)) {
            // Until the next frame is due: the frame timer, the hook and
            // every request wake the queue earlier.
            const std::uint32_t left = m_paused ? IDLE_WAIT_MS : m_frameIntervalMs - elapsed;
            sink.Wait(static_cast<int>(std::clamp<std::uint32_t>(left, 1, MAX_WAIT_MS)));
            continue;
        }
        Frame(now);
        if (!m_surface.IsOpen())
            break;
    }
}

void CCaptureLoop::Handle(const MSG& msg)
{
    const SCaptureMessages& messages = SCaptureMessages::Get();
    if (msg.message == messages.drawRect) {
        if (!m_paused)
            m_candidates.AddRect(m_surface.HookDrawRect(msg.wParam, msg.lParam));
    } else if (msg.message == messages.mouse) {
        OnMouse(m_surface.HookMouse(msg.wParam, msg.lParam));
    } else if (msg.message == messages.quit || msg.message == WM_QUIT) {
        m_quit.store(true);
    } else if (msg.message == messages.custom) {
        const std::unique_ptr<std::string> text = TakeHeapText(msg.wParam);
        CAutoLock lock(&m_frameLock);
        m_surface.SendCustomEvent(StreamTime(m_clock.NowMs()), static_cast<std::uint32_t>(msg.lParam),
                                  text ? *text : std::string());
    } else if (msg.message == messages.pause) {
        SetPaused(!m_paused);
        m_pausedSeen.store(m_paused);
    } else {
        m_surface.Sink()->Dispatch(msg);
    }
}

void CCaptureLoop::SetPaused(bool paused)
{
    const std::uint32_t now = m_clock.NowMs();
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused) {
        m_pauseStartMs = now;
        return;
    }
    m_pausedTotalMs += ElapsedMs(now, m_pauseStartMs);
    m_rereadAll = true;
    ForceKeyFrame();
    PublishTiming();
}

void CCaptureLoop::OnMouse(const SPointerState& pointer)
{
    m_cursorMoved = true;
    const bool moved = !m_cursorSentOnce || pointer.x != m_lastCursorSent.x || pointer.y != m_lastCursorSent.y;
    m_pointer = pointer;
    m_pointerKnown = true;
    m_candidates.AddRect(
        {pointer.x - POINTER_REACH, pointer.y - POINTER_REACH, pointer.x + POINTER_REACH, pointer.y + POINTER_REACH});
    const std::uint32_t now = m_clock.NowMs();
    // Paused, nothing is recorded; the pointer goes out with the first frame
    // after the resume.
    if (m_paused || !m_firstFrameDone || !moved ||
        (m_cursorSentOnce && ElapsedMs(now, m_lastCursorMs) < CURSOR_RECORD_SPACING_MS))
        return;
    if (const SSelectionState selection = m_selection->Snapshot(); selection.mode == ECaptureMode::Window) {
        ScreenRect rect;
        const ScreenRect current = m_surface.CaptureRect();
        if (m_backend->GetWindowRect(selection.window, rect)) {
            rect = Intersect(rect, m_surface.ScreenRectangle());
            // The same size moved: follow it at once; a new size waits for
            // the next frame, which starts over with a key frame.
            if (!rect.IsEmpty() && rect.Width() == current.Width() && rect.Height() == current.Height() &&
                !(rect == current)) {
                m_surface.SetCaptureRect(rect);
                m_selection->PublishCaptureRect(rect);
            }
        }
    }
    CAutoLock lock(&m_frameLock);
    m_surface.SendCursor(StreamTime(now), pointer.x, pointer.y, (pointer.buttons & 1) != 0 ? LEFT_BUTTON_FLAG : 0);
    m_lastCursorSent = pointer;
    m_cursorSentOnce = true;
    m_lastCursorMs = now;
    m_cursorMoved = false;
}

void CCaptureLoop::PollPointer()
{
    // Without the hook nothing reports the pointer: look at it instead.
    SPointerState pointer;
    if (!m_backend->QueryPointer(pointer))
        return;
    const bool first = !m_polledKnown;
    const bool same =
        m_polledKnown && pointer.x == m_polled.x && pointer.y == m_polled.y && pointer.buttons == m_polled.buttons;
    m_polled = pointer;
    m_polledKnown = true;
    if (!first && !same)
        OnMouse(pointer);
}

bool CCaptureLoop::ReopenAfterDisplayChange()
{
    m_surface.Close();
    if (!m_surface.Open(m_surfaceSettings))
        return false;
    m_sink.store(m_surface.Sink()->Handle());
    m_candidates.Clear();
    m_candidates.AddRect(m_surface.ScreenRectangle());
    ForceKeyFrame();
    m_surface.SetCaptureRect({});
    return true;
}

ScreenRect CCaptureLoop::WantedRect()
{
    const ScreenRect screen = m_surface.ScreenRectangle();
    ScreenRect wanted = screen;
    const SSelectionState selection = m_selection->Snapshot();
    switch (selection.mode) {
    case ECaptureMode::Window:
        if (!m_backend->GetWindowRect(selection.window, wanted))
            wanted = m_surface.CaptureRect().IsEmpty() ? selection.area : m_surface.CaptureRect();
        break;
    case ECaptureMode::Area:
        wanted = selection.area;
        break;
    case ECaptureMode::FullScreen:
        break;
    }
    wanted = Intersect(wanted, screen);
    return wanted.IsEmpty() ? screen : wanted;
}

bool CCaptureLoop::TakeKeyFrame(std::uint32_t timeMs)
{
    std::lock_guard lock(m_keyLock);
    const std::uint32_t sinceKey = ElapsedMs(timeMs, m_lastKeyMs);
    const bool requestDue = m_keyRequested && sinceKey >= REQUESTED_KEY_SPACING_MS;
    if (!m_forceKey && !requestDue && sinceKey < m_keyIntervalMs)
        return false;
    m_forceKey = false;
    m_keyRequested = false;
    m_lastKeyMs = timeMs;
    return true;
}

void CCaptureLoop::Frame(std::uint32_t nowMs)
{
    if (m_surface.Sink()->TakeDisplayChanged() && !ReopenAfterDisplayChange()) {
        m_quit.store(true);
        return;
    }
    const ScreenRect wanted = WantedRect();
    if (!(wanted == m_surface.CaptureRect())) {
        // A new rectangle: its records start over with a key frame at the
        // next pass, which comes at once.
        m_surface.SetCaptureRect(wanted);
        m_selection->PublishCaptureRect(wanted);
        m_candidates.Clear();
        m_pending.Clear();
        m_rereadAll = true;
        ForceKeyFrame();
        return;
    }
    const ScreenRect capture = m_surface.CaptureRect();
    if (m_rereadAll) {
        CRegion ignored;
        if (m_surface.ReadRect(capture))
            m_surface.CompareRect(ignored, capture);
        m_rereadAll = false;
    }
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        m_startMs = nowMs;
        m_pausedTotalMs = 0;
        PublishTiming();
    }
    m_lastFrameMs = nowMs;
    const std::uint32_t t = StreamTime(nowMs);

    if (m_surface.HookFailed() || !m_surface.HookInstalled()) {
        m_candidates.AddRect(capture);
    } else {
        ScreenRect foreground;
        if (m_surface.CheckForeground(t, foreground))
            m_candidates.AddRect(foreground);
    }
    CRegion send;
    ScreenRectList rects;
    m_candidates.GetRectsClipped(rects, capture);
    m_candidates.Clear();
    // All candidates are read in one batch; when that fails somewhere, each
    // is read again alone, and only what was read is compared.
    const bool batchRead = rects.size() > 1 && m_surface.ReadRects(rects);
    for (const ScreenRect& rect : rects) {
        if (batchRead || m_surface.ReadRect(rect))
            m_surface.CompareRect(send, rect);
    }
    if (TakeKeyFrame(t))
        send.AddRect(capture);
    m_pending.Combine(send);
    Emit(t);
}

void CCaptureLoop::Emit(std::uint32_t timeMs)
{
    CAutoLock lock(&m_frameLock);
    bool cursorSent = false;
    if (m_cursorMoved && m_pointerKnown) {
        const std::uint64_t before = m_delivered;
        m_surface.SendCursor(timeMs, m_pointer.x, m_pointer.y, (m_pointer.buttons & 1) != 0 ? LEFT_BUTTON_FLAG : 0);
        m_lastCursorSent = m_pointer;
        m_cursorSentOnce = true;
        m_lastCursorMs = m_clock.NowMs();
        cursorSent = m_delivered != before;
    }
    m_cursorMoved = false;
    ScreenRectList rects;
    if (!m_pending.GetRects(rects) || rects.empty()) {
        if (!cursorSent)
            m_surface.SendNoChange(timeMs);
    } else {
        for (const ScreenRect& rect : rects)
            m_surface.SendRect(rect, timeMs);
        m_surface.SendFrameEnd(timeMs);
    }
    m_pending.Clear();
}

std::uint32_t CCaptureLoop::StreamTime(std::uint32_t nowMs) const
{
    if (!m_firstFrameDone)
        return 0;
    return nowMs - m_startMs - m_pausedTotalMs;
}

void CCaptureLoop::PublishTiming()
{
    m_events->PublishTiming(m_startMs, m_pausedTotalMs);
}
