#pragma once

#include "framework/gfx/DC.h"
#include "framework/gfx/Image.h"

#include <string>

// One picture loaded from a file, drawn whole, in part, or stretched as a
// nine-grid with margins (left, top, right, bottom).
class CImageEx
{
public:
    CImageEx() = default;
    virtual ~CImageEx() = default;

    // Loads only into an empty object: a second load is refused (false) and
    // the first picture stays.
    bool LoadFromFile(const std::string& path);
    bool IsNull() const { return m_image.IsNull(); }
    int GetWidth() const { return IsNull() ? 0 : m_image.GetWidth(); }
    int GetHeight() const { return IsNull() ? 0 : m_image.GetHeight(); }

    bool Draw(CDC* dc, int x, int y) const;
    bool DrawPart(CDC* dc, int x, int y, int w, int h, int sourceX, int sourceY, int sourceW, int sourceH) const;
    // Nine pieces, each scaled from its source to its target; a piece with an
    // empty target or source is skipped.
    void DrawNineGrid(CDC* dc, int x, int y, int w, int h, int left, int top, int right, int bottom) const;
    void DrawNineGridStored(const RECT& rect, CDC* dc) const;

    void SetMargins(const RECT& margins) { m_margins = margins; }
    const RECT& Margins() const { return m_margins; }

private:
    CImage m_image;
    RECT m_margins{0, 0, 0, 0};
};
