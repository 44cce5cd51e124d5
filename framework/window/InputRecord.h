#pragma once

#include "framework/window/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <string>

// Input as the Qt bridge hands it to the input router: plain records that
// say what happened, where and when, so routing can be driven (and tested)
// without Qt events.

// The modifier keys held during an input.
struct SInputModifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool keypad = false; // the key is on the numeric keypad
};

enum class EMouseAction
{
    Move,
    Press,
    Release,
    DoubleClick,
};

enum class EMouseButton
{
    None,
    Left,
    Right,
    Middle,
};

// A mouse move or button change.
struct SMouseInput
{
    EMouseAction action = EMouseAction::Move;
    EMouseButton button = EMouseButton::None; // the button pressed or released
    WPARAM buttons = 0;                       // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON held after the input
    SInputModifiers modifiers;
    POINT screen;
    std::uint64_t timeMs = 0;
};

// A turn of the mouse wheel; delta is in eighths of a degree (120 a notch).
struct SWheelInput
{
    int delta = 0;
    WPARAM buttons = 0;
    SInputModifiers modifiers;
    POINT screen;
    std::uint64_t timeMs = 0;
};

enum class EKeyAction
{
    Press,
    Release,
};

// A key going down or up, with the characters it types.
struct SKeyInput
{
    EKeyAction action = EKeyAction::Press;
    UINT virtualKey = 0; // 0 for a key the layer has no virtual-key code for
    std::u32string text;
    SInputModifiers modifiers;
    bool autoRepeat = false;
    std::uint32_t nativeKeysym = 0; // the X keysym, 0 when unknown
    std::uint64_t timeMs = 0;
};

// What an input observer is told of, before the layer dispatches it.
enum class EInputNotice
{
    KeyPress,
    ButtonPress,
    ApplicationDeactivated,
};

using InputObserver = std::function<void(EInputNotice)>;
