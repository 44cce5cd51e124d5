#include "glimpse/capture/CaptureSettings.h"

#include <algorithm>

namespace {

constexpr int DEFAULT_TILE_SIZE = 64;
constexpr int MIN_TILE_SIZE = 4;
constexpr int MAX_TILE_SIZE = 128;
constexpr std::uint32_t MIN_FRAME_INTERVAL_MS = 10;

std::uint16_t Field(std::int32_t value)
{
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
}

} // namespace

ECaptureMode SCaptureParameters::Mode() const
{
    if ((type & 4) != 0)
        return ECaptureMode::Window;
    if ((type & 2) != 0)
        return ECaptureMode::Area;
    return ECaptureMode::FullScreen;
}

std::uint32_t SCaptureParameters::WindowHandle() const
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(windowIndex));
}

BitmapEncoding SCaptureParameters::Encoding() const
{
    switch (windowIndex) {
    case 1:
        return BitmapEncoding::Zlib;
    case 2:
        return BitmapEncoding::ZlibStream;
    case 3:
        return BitmapEncoding::Raw;
    default:
        return BitmapEncoding::Hextile;
    }
}

ScreenRect SCaptureParameters::AreaRect() const
{
    return {xMin, yMin, xMax, yMax};
}

std::uint32_t SCaptureParameters::FrameIntervalMs() const
{
    return frameInterval <= 0 ? MIN_FRAME_INTERVAL_MS
                              : std::max<std::uint32_t>(static_cast<std::uint32_t>(frameInterval), 1);
}

std::uint32_t SCaptureParameters::KeyFrameIntervalMs() const
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(keyFrameInterval) * 1000);
}

int SCaptureParameters::TileSize() const
{
    const int rounded = bmpWidth / 4 * 4;
    if (rounded < MIN_TILE_SIZE)
        return DEFAULT_TILE_SIZE;
    return std::min(rounded, MAX_TILE_SIZE);
}

CCaptureSelection::CCaptureSelection(const SCaptureParameters& parameters)
    : m_state{parameters.Mode(), parameters.WindowHandle(), parameters.AreaRect()}
{
}

SSelectionState CCaptureSelection::Snapshot() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

SSelectionState CCaptureSelection::BeginRun()
{
    std::lock_guard lock(m_lock);
    if (m_state.mode != ECaptureMode::Window)
        m_state.mode = ECaptureMode::FullScreen;
    return m_state;
}

void CCaptureSelection::SetMode(ECaptureMode mode)
{
    std::lock_guard lock(m_lock);
    m_state.mode = mode;
}

void CCaptureSelection::SetWindowHandle(std::uint32_t window)
{
    std::lock_guard lock(m_lock);
    m_state.window = window;
}

void CCaptureSelection::SetAreaRect(const ScreenRect& rect)
{
    std::lock_guard lock(m_lock);
    m_state.area = rect;
}

void CCaptureSelection::SetModeAndArea(ECaptureMode mode, const ScreenRect& area)
{
    std::lock_guard lock(m_lock);
    m_state.mode = mode;
    m_state.area = area;
}

std::uint64_t CCaptureSelection::Pack(const ScreenRect& rect)
{
    if (rect.IsEmpty())
        return 0;
    return std::uint64_t{Field(rect.left)} | std::uint64_t{Field(rect.top)} << 16 |
           std::uint64_t{Field(rect.Width())} << 32 | std::uint64_t{Field(rect.Height())} << 48;
}

ScreenRect CCaptureSelection::Unpack(std::uint64_t value)
{
    const auto field = [value](int shift) { return static_cast<std::int16_t>(value >> shift & 0xFFFF); };
    const int left = field(0);
    const int top = field(16);
    return {left, top, left + static_cast<std::uint16_t>(field(32)), top + static_cast<std::uint16_t>(field(48))};
}
