#pragma once

#include "framework/window/InputRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

// How the preview shows the frame: scaled to fit its view, or 1:1 with
// scroll offsets.
struct SPreviewView
{
    bool scaleToFit = true;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
};

// One mouse message of the preview window, in client coordinates.
struct SPreviewPointer
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool left = false;
    bool middle = false;
    bool right = false;
    std::int32_t wheelDelta = 0; // > 0 away from the user, < 0 toward, 0 no wheel
};

// Turns the preview window's mouse and key input into the viewer messages
// the TCP source sends back to the capturing machine. Pure functions.
class CPreviewInput
{
public:
    // The PointerEvent messages of one mouse message: one, and for a wheel
    // turn a second with no buttons at the same point. The point is mapped
    // onto the frame and clamped to it; a view or frame of zero size maps
    // nothing.
    static std::vector<std::vector<std::uint8_t>> PointerMessages(const SPreviewPointer& pointer,
                                                                  const SPreviewView& view);
    // The keysym a key sends: the native X keysym when the platform gives
    // one, otherwise the virtual-key table, otherwise the key's printable
    // Latin-1 text. Unicode keysyms are sent as their code point below 0x100;
    // any other keysym above 0xFFFF is dropped.
    static std::optional<std::uint16_t> Keysym(const SKeyInput& key);
    // The KeyEvent message of a key press or release; none when the key
    // has no keysym.
    static std::vector<std::uint8_t> KeyMessage(const SKeyInput& key);
};
