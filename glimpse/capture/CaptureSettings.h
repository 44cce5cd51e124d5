#pragma once

#include "glimpse/core/ScreenRect.h"
#include "glimpse/core/StreamRecord.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// What the capture records: the whole screen, an area of it or a window.
enum class ECaptureMode : std::int32_t
{
    FullScreen = 1,
    Area = 2,
    Window = 4,
};

// The capture source's arguments as the host gives them (AddCaptureSource),
// and the values the capture derives from them.
struct SCaptureParameters
{
    std::int16_t type = 1;
    std::int16_t windowIndex = 0;
    std::int16_t keyFrameInterval = 0; // seconds
    std::int16_t frameInterval = 100;  // milliseconds
    std::int16_t colorDepth = 0;
    std::int16_t xMin = 0;
    std::int16_t yMin = 0;
    std::int16_t xMax = 0;
    std::int16_t yMax = 0;
    std::int16_t bmpWidth = 64;
    bool record = false;

    // Window is tested before area; any other type is the full screen.
    ECaptureMode Mode() const;
    // windowIndex sign-extended (the window picker sets whole X window ids).
    std::uint32_t WindowHandle() const;
    // 1 Zlib, 2 ZlibStream, 3 Raw, anything else Hextile.
    BitmapEncoding Encoding() const;
    ScreenRect AreaRect() const;
    // At least 10 ms: a zero or negative interval would never pace anything.
    std::uint32_t FrameIntervalMs() const;
    std::uint32_t KeyFrameIntervalMs() const;
    // bmpWidth rounded toward zero to a multiple of 4; below 4 it becomes 64,
    // above 128 it becomes 128 (a raw 32-bit tile then stays far below the
    // readers' record limit).
    int TileSize() const;
};

// What the capture follows: the mode, the window and the area (screen
// coordinates), read and changed together.
struct SSelectionState
{
    ECaptureMode mode = ECaptureMode::FullScreen;
    std::uint32_t window = 0;
    ScreenRect area;
};

// The selection the capture thread follows, shared by the source, the
// selection dialog with its area frame and window picker, and every capture
// thread. The mode, the window and the area are kept under one lock, so the
// thread sees a choice whole; the thread publishes the rectangle it captures
// here.
class CCaptureSelection
{
public:
    explicit CCaptureSelection(const SCaptureParameters& parameters);

    SSelectionState Snapshot() const;
    // At the start of a capture thread only the window mode survives; any
    // other becomes the full screen. The state after that.
    SSelectionState BeginRun();

    ECaptureMode Mode() const { return Snapshot().mode; }
    void SetMode(ECaptureMode mode);
    std::uint32_t WindowHandle() const { return Snapshot().window; }
    void SetWindowHandle(std::uint32_t window);
    ScreenRect AreaRect() const { return Snapshot().area; }
    void SetAreaRect(const ScreenRect& rect);
    void SetModeAndArea(ECaptureMode mode, const ScreenRect& area);

    // The capture rectangle (left, top, width, height as 16-bit fields in one
    // atomic); empty while no capture thread runs.
    ScreenRect CaptureRect() const { return Unpack(m_capture.load()); }
    void PublishCaptureRect(const ScreenRect& rect) { m_capture.store(Pack(rect)); }

private:
    static std::uint64_t Pack(const ScreenRect& rect);
    static ScreenRect Unpack(std::uint64_t value);

    mutable std::mutex m_lock;
    SSelectionState m_state;
    std::atomic<std::uint64_t> m_capture{0};
};
