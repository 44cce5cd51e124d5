#include "glimpse/capture/tests/support/FakeScreenBackend.h"

#include <cstring>

CFakeScreenBackend::CFakeScreenBackend(int w, int h, const PixelFormat& f)
    : width(w), height(h), format(f),
      pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * (f.bitsPerPixel / 8u), 0)
{
}

void CFakeScreenBackend::SetPixel(int x, int y, std::uint32_t value)
{
    const std::size_t bytes = BytesPerPixel();
    const std::size_t offset =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * bytes;
    for (std::size_t i = 0; i < bytes; ++i)
        pixels[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

EScreenOpen CFakeScreenBackend::Open(SScreenInfo& info)
{
    if (openResult != EScreenOpen::Opened)
        return openResult;
    info.width = width;
    info.height = height;
    info.format = format;
    info.originX = originX;
    info.originY = originY;
    open = true;
    return EScreenOpen::Opened;
}

bool CFakeScreenBackend::ReadRect(const ScreenRect& rect, std::span<std::uint8_t> screen)
{
    if (!open || rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height ||
        screen.size() < pixels.size())
        return false;
    ++reads;
    const std::size_t bytes = BytesPerPixel();
    const std::size_t stride = static_cast<std::size_t>(width) * bytes;
    for (int row = rect.top; row < rect.bottom; ++row) {
        const std::size_t offset = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(rect.left) * bytes;
        std::memcpy(screen.data() + offset, pixels.data() + offset, static_cast<std::size_t>(rect.Width()) * bytes);
    }
    return true;
}

bool CFakeScreenBackend::QueryPointer(SPointerState& state)
{
    state = pointer;
    return open;
}

bool CFakeScreenBackend::GetCursorImage(SCursorImage& image)
{
    if (!open || !cursor)
        return false;
    image = *cursor;
    return true;
}

bool CFakeScreenBackend::GetForegroundWindow(SForegroundWindow& window)
{
    if (!open || !foreground)
        return false;
    window = *foreground;
    return true;
}

bool CFakeScreenBackend::TakeDisplayChange()
{
    return displayChanged.exchange(false);
}

bool CFakeScreenBackend::GetWindowRect(std::uint32_t window, ScreenRect& rect)
{
    const auto found = windows.find(window);
    if (!open || found == windows.end())
        return false;
    rect = found->second;
    return true;
}
