#pragma once

#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/HoverTip.h"
#include "skin/BubbleGeometry.h"

#include <string>

// The bubble a markup control shows under itself while the cursor is over
// it: a top-most tool window drawn from a nine-grid background with a
// pointer piece in its top edge, holding a text or a picture.
//
// Like every hover tip it takes neither the pointer nor the focus and hides
// when the cursor leaves the hover rectangle (the control extended by one
// pixel to the right and bottom), on any key or button press, and when the
// program loses the focus.
class CTitleTip : public CHoverTip
{
public:
    CTitleTip();
    ~CTitleTip() override;

    virtual BOOL Create(CWnd* owner);
    void SetBackgroundImage(const std::string& path);
    void SetContentImage(const std::string& path);
    // The largest size the picture is shown at. A picture made of square
    // cells of cellPx pixels (a QR code's modules) that is larger is shrunk
    // to fewer whole pixels per cell, so its cells stay square and sharp;
    // a picture within the limit stays as it is.
    void SetContentLimit(const CSize& limit, int cellPx = 1);
    void SetText(const std::string& text, int width, int height);
    void SetMargins(int left, int top, int right, int bottom);
    void SetPointer(int x, int y, int width, int height);
    void SetPlacement(int placement) { m_placement = placement; }

    // Shows the bubble for the owner's rectangle (owner client coordinates).
    void Show(const RECT& ownerClientRect);

    // The bubble's size for its content: picture + margins, or the text's
    // outline width + L + R + 20 by its line height + T + B + 5; empty when
    // nothing is to be shown (no text and no picture, or both).
    CSize ContentSize() const;
    const CRect& BubbleRect() const { return m_windowRect; }
    int PointerX() const { return m_pointerX; }

protected:
    void OnPaint() override;

private:
    void FitContent();

    CWnd* m_owner = nullptr;
    CRect m_windowRect; // screen coordinates
    std::string m_text;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_pointerX = 0;
    CRect m_pointerSource; // x, y, width, height as a rectangle
    CSize m_backgroundSize;
    CSize m_bubbleSize;
    int m_placement = 2;
    CImage m_background;
    CImage m_content;       // as shown
    CImage m_contentSource; // as loaded
    CSize m_contentLimit;   // none while empty
    int m_contentCellPx = 1;
    bool m_contentFailed = false;
    CFont m_font;
};
