#pragma once

#include "framework/window/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class QTextDocument;

// One piece of plain text of a text view, drawn at its own pixel size. The
// text is shown exactly as given: nothing in it is read as markup, and "\n"
// starts a new line.
struct STextRun
{
    std::string text;
    int fontPx = 18;
};

// A laid-out line of a text view, in content coordinates (0 is the top of
// the text, before any scrolling and without the top margin).
struct STextViewLine
{
    std::string text;
    int top = 0;
    int height = 0;
};

// A read-only, multi-line text view: runs of plain text, each at its own
// size, wrapped at word boundaries (and between CJK characters) inside the
// inner margins. With WS_VSCROLL it draws a vertical scroll bar in its
// non-client strip (17 px) that pages on a click, follows a dragged thumb
// and answers WM_VSCROLL; the wheel scrolls three lines of 20 px. The text
// cannot be selected or changed by the user.
class CTextView : public CWnd
{
public:
    static constexpr int WHEEL_LINE_PX = 20;

    CTextView();
    ~CTextView() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Inner margins between the client edges and the text.
    void SetMargins(int left, int top, int right, int bottom);
    void SetFontFace(const std::string& face);
    void SetTextColor(COLORREF colour);
    void SetBackgroundColor(COLORREF colour);

    // Replaces the text and scrolls back to its start.
    void SetRuns(std::vector<STextRun> runs);
    // The runs' texts joined, as shown.
    std::string GetText() const;

    // The wrapped lines as laid out now, and the height of all of them.
    std::vector<STextViewLine> GetLines() const;
    int GetContentHeight() const;

    // The first shown pixel row of the content; kept inside the range.
    void ScrollTo(int position);
    void ScrollToTop() { ScrollTo(0); }

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Relayout();
    void UpdateScrollBar();
    int ViewHeight() const;
    int MaxScroll() const;
    void Paint();
    void PaintScrollBar();
    CRect ScrollBarRect() const; // window coordinates
    CRect ThumbRect() const;     // window coordinates; empty when nothing scrolls
    void OnScrollBarPress(CPoint windowPoint);
    void OnVScroll(int code, int thumbPosition);

    std::unique_ptr<QTextDocument> m_document;
    std::vector<STextRun> m_runs;
    CRect m_margins;
    std::string m_face = "Microsoft YaHei";
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_backColour = RGB(255, 255, 255);
    bool m_dragging = false;
    int m_dragOffset = 0; // cursor row minus the thumb's top while dragging
};
