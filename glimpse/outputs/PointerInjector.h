#pragma once

#include "glimpse/core/ScreenRect.h"
#include "glimpse/core/ViewerMessage.h"

#include <optional>

class IInputInjector;

// Applies a viewer's pointer messages to the local pointer. The message's x
// and y are pixels of the captured frame; the root point is the capture
// rectangle's origin plus them, clamped inside the rectangle. The pointer
// moves only when x or y changed since the last applied message; left,
// middle and right are pressed or released where their bits changed, as the
// logical buttons of the server's pointer mapping (so a swapped mouse keeps
// its left); each wheel bit gives one click of button 4 (away) or 5
// (toward), and with both only 5. The last applied message is kept here, one
// per render, shared by all its viewers.
class CPointerInjector
{
public:
    // An empty capture rectangle ignores the message.
    void Apply(IInputInjector& input, const PointerEventFields& message, const ScreenRect& capture);

private:
    PointerEventFields m_last;
};
