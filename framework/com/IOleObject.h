#pragma once

#include "framework/com/IUnknown.h"

#include "framework/window/WindowTypes.h"

#include <cstdint>

class CWnd;

constexpr std::int32_t OLEIVERB_PRIMARY = 0;
constexpr std::int32_t OLEIVERB_SHOW = -1;
constexpr std::int32_t OLEIVERB_HIDE = -3;
constexpr std::int32_t OLEIVERB_INPLACEACTIVATE = -5;
constexpr std::int32_t OLEIVERB_PROPERTIES = -7;

// A control placed in a host's window: activated in place as a child window
// at a rectangle of the host's client area, moved, and closed again.
class IOleObject : public IUnknown
{
public:
    // SHOW and PRIMARY create the control's window visible, INPLACEACTIVATE
    // creates it without showing it, HIDE hides it, PROPERTIES shows the
    // control's property pages modally over parent.
    virtual HRESULT DoVerb(std::int32_t verb, CWnd* parent, const RECT& position) = 0;
    virtual HRESULT SetObjectRects(const RECT& position) = 0;
    // The control's window (no reference; null before activation).
    virtual HRESULT GetWindow(CWnd** window) = 0;
    // Destroys the window and drops the event sinks.
    virtual HRESULT Close() = 0;

protected:
    ~IOleObject() = default;
};

constexpr IID IID_IOleObject{0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
