#pragma once

#include "framework/window/WindowTypes.h"

// What the capture control needs of its preview displayer beyond the render:
// the preview's window, to which a resize of the control is passed on as
// WM_SIZE (0, 0) while the preview is attached.
class IDisplayerWindow
{
public:
    // The preview's window, or null while it has none.
    virtual HWND DisplayerWindow() const = 0;

protected:
    ~IDisplayerWindow() = default;
};
