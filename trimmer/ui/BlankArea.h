#pragma once

#include "framework/window/Static.h"

#include "framework/gfx/GfxTypes.h"

namespace trimmer {

// An empty white child area that holds the place of a part of the main
// window (the slide list, the timeline strip) in a build without it.
class CBlankArea : public CStatic
{
public:
    explicit CBlankArea(COLORREF colour) : m_colour(colour) {}
    ~CBlankArea() override { DestroyWindow(); }
    bool CreateIn(CWnd* parent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_colour;
};

} // namespace trimmer
