#pragma once

#include "glimpse/capture/IScreenBackend.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// A screen for headless tests: the pixels, the pointer, its shape and the
// foreground window are fields the test sets; reads copy from pixels.
class CFakeScreenBackend final : public IScreenBackend
{
public:
    CFakeScreenBackend(int width, int height, const PixelFormat& format);

    // Stores value (least significant byte first) at (x, y).
    void SetPixel(int x, int y, std::uint32_t value);
    std::size_t BytesPerPixel() const { return format.bitsPerPixel / 8u; }

    EScreenOpen Open(SScreenInfo& info) override;
    void Close() override { open = false; }
    void ResetScreenSaver() override { ++screenSaverResets; }
    bool ReadRect(const ScreenRect& rect, std::span<std::uint8_t> screen) override;
    bool QueryPointer(SPointerState& state) override;
    bool GetCursorImage(SCursorImage& image) override;
    bool GetForegroundWindow(SForegroundWindow& window) override;
    bool GetWindowRect(std::uint32_t window, ScreenRect& rect) override;
    int EventDescriptor() const override { return -1; }
    bool TakeDisplayChange() override;

    int width;
    int height;
    PixelFormat format;
    int originX = 0;
    int originY = 0;
    EScreenOpen openResult = EScreenOpen::Opened;
    std::vector<std::uint8_t> pixels;
    SPointerState pointer;
    std::optional<SCursorImage> cursor;
    std::optional<SForegroundWindow> foreground;
    std::atomic<bool> displayChanged{false}; // the capture thread polls it
    // Windows by id, screen coordinates.
    std::map<std::uint32_t, ScreenRect> windows;

    bool open = false;
    int screenSaverResets = 0;
    int reads = 0;
};
