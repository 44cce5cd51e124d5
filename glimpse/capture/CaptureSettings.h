#pragma once

#include "glimpse/core/ScreenRect.h"
#include "glimpse/core/StreamRecord.h"

#include <atomic>
#include <cstdint>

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

// The selection the capture thread follows, shared by the source, the area
// and window pickers and every capture thread; the thread publishes the
// rectangle it captures here.
class CCaptureSelection
{
public:
    explicit CCaptureSelection(const SCaptureParameters& parameters);

    ECaptureMode Mode() const { return m_mode.load(); }
    void SetMode(ECaptureMode mode) { m_mode.store(mode); }
    std::uint32_t WindowHandle() const { return m_window.load(); }
    void SetWindowHandle(std::uint32_t window) { m_window.store(window); }
    ScreenRect AreaRect() const { return Unpack(m_area.load()); }
    void SetAreaRect(const ScreenRect& rect) { m_area.store(Pack(rect)); }

    // The capture rectangle (left, top, width, height as 16-bit fields in one
    // atomic); empty while no capture thread runs.
    ScreenRect CaptureRect() const { return Unpack(m_capture.load()); }
    void PublishCaptureRect(const ScreenRect& rect) { m_capture.store(Pack(rect)); }

private:
    static std::uint64_t Pack(const ScreenRect& rect);
    static ScreenRect Unpack(std::uint64_t value);

    std::atomic<ECaptureMode> m_mode;
    std::atomic<std::uint32_t> m_window;
    std::atomic<std::uint64_t> m_area;
    std::atomic<std::uint64_t> m_capture{0};
};
