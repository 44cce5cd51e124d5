#pragma once

#include "framework/gfx/Brush.h"
#include "framework/gfx/Font.h"
#include "framework/gfx/GfxTypes.h"
#include "framework/gfx/Pen.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBitmap;
class CImage;
class CRgn;
class QPainter;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations of BitBlt.
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;

struct TEXTMETRIC
{
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    int tmOverhang = 0;
};

// A device context: drawing into an ARGB image (a window's retained surface
// or a bitmap selected into a memory DC) through QPainter, with the state the
// windows expect of it (window origin, clip region, pen, brush, font, text and
// background colours, background mode). Every call opens its own painter, so
// several DCs may draw into one surface in turn (a window DC while a paint DC
// is open, for example). Drawing writes opaque alpha, except BitBlt, which
// copies the source's alpha, and the image calls, which blend it.
class CDC
{
public:
    // Called with each touched device rectangle (window DCs schedule a repaint).
    using TouchedCallback = std::function<void(const QRect&)>;

    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Attaches to an image. deviceOrigin is where logical (0, 0) lies in the
    // image; limit is the largest drawable area in image coordinates.
    void AttachImage(QImage* target, const QPoint& deviceOrigin, const QRegion& limit, TouchedCallback touched = {});
    // A memory DC: draws into the bitmap selected with SelectObject.
    bool CreateCompatibleDC(CDC* reference);
    // Selects a bitmap into a memory DC; returns the previously selected one.
    CBitmap* SelectObject(CBitmap* bitmap);
    const CFont* SelectObject(const CFont* font);
    const CPen* SelectObject(const CPen* pen);
    const CBrush* SelectObject(const CBrush* brush);
    void DeleteDC();

    bool IsAttached() const { return m_target != nullptr; }
    bool IsPrinting() const { return false; }
    int GetDeviceCaps(int index) const;
    QImage* TargetImage() const { return m_target; }

    // State.
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const { return m_windowOrg; }
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    int SaveDC();
    bool RestoreDC(int savedIndex);

    // Clipping, in logical coordinates.
    int SelectClipRgn(const CRgn* region);
    int ExcludeClipRect(const RECT& rect);
    int IntersectClipRect(const RECT& rect);
    int GetClipBox(RECT* box) const;
    bool PtVisible(int x, int y) const;

    // Drawing.
    void FillSolidRect(const RECT& rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillRect(const RECT& rect, const CBrush* brush);
    void FrameRect(const RECT& rect, const CBrush* brush);
    void FillRgn(const CRgn& region, const CBrush& brush);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const RECT& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    bool RoundRect(const RECT& rect, const POINT& ellipse);
    bool Ellipse(const RECT& rect);
    CPoint MoveTo(int x, int y);
    bool LineTo(int x, int y);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    // The colour at a point (CLR_INVALID outside the image).
    COLORREF GetPixel(int x, int y) const;
    void ClearToTransparent(const RECT& rect);

    // Copies a rectangle of another DC (alpha included with SRCCOPY).
    bool BitBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY,
                std::uint32_t rop = SRCCOPY);
    bool StretchBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, std::uint32_t rop = SRCCOPY);
    // Blends another DC's rectangle with a constant alpha (0..255) and its per-pixel alpha.
    bool AlphaBlend(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, int constantAlpha);

    // Images (alpha blended, bilinear when scaled).
    void DrawImage(const CImage& image, int x, int y);
    void DrawImage(const CImage& image, const RECT& destination);
    void DrawImage(const CImage& image, const RECT& destination, const RECT& source);
    void DrawImage(const QImage& image, const RECT& destination, const RECT& source);

    // Text. Returns the height of the text; DT_CALCRECT measures into rect instead of drawing.
    int DrawText(const std::string& text, RECT* rect, unsigned format);
    int DrawText(const std::string& text, const RECT& rect, unsigned format);
    bool TextOut(int x, int y, const std::string& text);
    CSize GetTextExtent(const std::string& text) const;
    // The advance and line height of a text, rounded up (for centring a string in a box).
    CSize MeasureString(const std::string& text) const;
    // The bounds of the glyph outlines of a text laid out from (0, 0) as its top-left.
    CRect GetTextPathBounds(const std::string& text) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;
    const CFont& GetCurrentFont() const;

    // Opens a painter on the target with this DC's clip region and origin
    // applied, for drawing the DC's own calls do not cover (false when there
    // is nothing to draw into); MarkDrawn then reports the logical rectangle
    // drawn, as the DC's own calls do.
    bool OpenPainter(QPainter& painter) const { return BeginPainter(painter); }
    void MarkDrawn(const RECT& logical) const { Touch(ToDevice(logical)); }

    // CLR_INVALID from GetPixel.
    static constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

private:
    struct State
    {
        CPoint windowOrg;
        CPoint viewportOrg;
        QRegion clip;
        COLORREF textColour;
        COLORREF bkColour;
        int bkMode;
        const CFont* font;
        CPen pen;
        CBrush brush;
        CPoint currentPosition;
    };

    QPoint ToDevice(int x, int y) const;
    QRect ToDevice(const RECT& rect) const;
    QRect ToLogical(const QRect& device) const;
    bool BeginPainter(QPainter& painter, bool clipToRegion = true) const;
    void Touch(const QRect& device) const;
    const QImage* SourceImage(const CDC* source) const;
    State CaptureState() const;
    void ApplyState(const State& state);

    QImage* m_target = nullptr;
    QPoint m_deviceOrigin;
    QRegion m_limit;
    QRegion m_clip; // device coordinates, inside m_limit
    TouchedCallback m_touched;
    bool m_memoryDC = false;
    CBitmap* m_selectedBitmap = nullptr;

    CPoint m_windowOrg;
    CPoint m_viewportOrg;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    const CFont* m_font = nullptr;
    CPen m_pen;
    CBrush m_brush;
    CPoint m_currentPosition;
    std::vector<State> m_saved;
};

// Saves a DC's state and restores it when the scope ends.
class CDCStateGuard
{
public:
    explicit CDCStateGuard(CDC& dc) : m_dc(dc), m_saved(dc.SaveDC()) {}
    ~CDCStateGuard() { m_dc.RestoreDC(m_saved); }
    CDCStateGuard(const CDCStateGuard&) = delete;
    CDCStateGuard& operator=(const CDCStateGuard&) = delete;

private:
    CDC& m_dc;
    int m_saved;
};
