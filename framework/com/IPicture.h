#pragma once

#include "framework/com/IDispatch.h"

#include "framework/window/WindowTypes.h"

class CDC;

// A picture a host hands to a control's picture property (as VT_DISPATCH): a
// control keeps the reference and draws the picture into its DC. Through
// IDispatch the picture answers its pixel size.
class IPicture : public IDispatch
{
public:
    // The picture's size in pixels.
    virtual HRESULT GetPixelSize(SIZE* size) = 0;
    // Draws the whole picture stretched over destination.
    virtual HRESULT Render(CDC& dc, const RECT& destination) = 0;

protected:
    ~IPicture() = default;
};

constexpr IID IID_IPicture{0x97B99690, 0xA68A, 0x4867, {0x83, 0x61, 0x56, 0x14, 0xA8, 0xD1, 0xCA, 0x8B}};

// DISPIDs of the picture's read-only properties.
constexpr DISPID DISPID_PICTURE_WIDTH = 1;  // Width (I4, pixels)
constexpr DISPID DISPID_PICTURE_HEIGHT = 2; // Height (I4, pixels)
