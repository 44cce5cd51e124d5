#include "trimmer/widgets/TitleTip.h"

namespace trimmer {

namespace {
const COLORREF TEXT_COLOUR = RGB(84, 88, 91);
// The picture's parts that keep their size when it is fitted to the tip: the
// left part holds the pointer (centred 20 pixels from the left), the others
// the rounded edges. The middle is stretched.
constexpr int PICTURE_LEFT = 30;
constexpr int PICTURE_RIGHT = 8;
constexpr int PICTURE_TOP = TIP_POINTER_HEIGHT + 2;
constexpr int PICTURE_BOTTOM = 8;

// Draws the picture over the whole of target: corners and edges at their own
// size, the middle stretched, so the frame and the pointer stay whole at any
// size of at least the fixed parts.
void DrawFitted(CDC& dc, const CImage& picture, const CRect& target)
{
    const int sw = picture.GetWidth();
    const int sh = picture.GetHeight();
    const int xs[] = {0, PICTURE_LEFT, sw - PICTURE_RIGHT, sw};
    const int ys[] = {0, PICTURE_TOP, sh - PICTURE_BOTTOM, sh};
    const int xd[] = {target.left, target.left + PICTURE_LEFT, target.right - PICTURE_RIGHT, target.right};
    const int yd[] = {target.top, target.top + PICTURE_TOP, target.bottom - PICTURE_BOTTOM, target.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            dc.DrawImage(picture, CRect(xd[column], yd[row], xd[column + 1], yd[row + 1]),
                         CRect(xs[column], ys[row], xs[column + 1], ys[row + 1]));
        }
    }
}
} // namespace

CTitleTip::CTitleTip(const std::string& exeFolder)
{
    LOGFONT font{};
    font.lfHeight = -13;
    font.lfFaceName = "Microsoft YaHei";
    m_font.CreateFontIndirect(font);
    m_bubble.Load(exeFolder + PICTURE);
}

CTitleTip::~CTitleTip()
{
    DestroyWindow();
}

BOOL CTitleTip::Create(CWnd* parent)
{
    m_parent = parent;
    return CreateTip();
}

void CTitleTip::Show(const RECT& parentClientRect, const std::string& text, const LOGFONT* font)
{
    const CRect control(parentClientRect);
    if (control.IsRectEmpty() || GetSafeHwnd() == nullptr || m_parent == nullptr) {
        return;
    }
    CRect screenControl(control);
    m_parent->ClientToScreen(&screenControl);
    SetHoverRect(CRect(screenControl.left, screenControl.top, screenControl.right + 1, screenControl.bottom + 1));
    if (IsWindowVisible() || CWnd::GetFocus() == nullptr) {
        return;
    }

    m_text = " " + text + " ";
    if (font != nullptr) {
        m_textFont.CreateFontIndirect(*font);
    } else if (const CFont* parentFont = m_parent->GetFont()) {
        m_textFont.CreateFontIndirect(parentFont->GetLogFont());
    } else {
        m_textFont.CreateFontIndirect(m_font.GetLogFont());
    }
    CDC measure;
    measure.SelectObject(&m_textFont);
    TEXTMETRIC metrics;
    measure.GetTextMetrics(&metrics);
    const CSize extent = measure.GetTextExtent(m_text);

    STitleTipInput input;
    input.control = screenControl;
    input.textWidth = extent.cx + metrics.tmOverhang;
    input.textHeight = extent.cy;
    input.averageCharWidth = metrics.tmAveCharWidth;
    input.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    input.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    CRect parentClient;
    m_parent->GetClientRect(&parentClient);
    m_parent->ClientToScreen(&parentClient);
    input.parentClientLeft = parentClient.left;
    input.wrappedHeight = [&](int width) {
        CRect box(0, 0, width, 0);
        measure.DrawText(m_text, &box, DT_WORDBREAK | DT_CALCRECT);
        return box.Height();
    };
    const STitleTipPlacement placement = ComputeTitleTipPlacement(input);
    if (!placement.shown) {
        return;
    }
    m_displayRect = placement.display;
    m_windowRect = placement.window;
    ShowAt(m_windowRect);
}

void CTitleTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client(0, 0, m_windowRect.Width(), m_windowRect.Height());
    if (!m_bubble.IsNull() && client.Width() >= PICTURE_LEFT + PICTURE_RIGHT &&
        client.Height() >= PICTURE_TOP + PICTURE_BOTTOM) {
        DrawFitted(dc, m_bubble, client);
    }
    // The text box in the tip's own coordinates.
    CRect box(m_displayRect);
    box.OffsetRect(-m_windowRect.left, -m_windowRect.top);
    dc.SelectObject(&m_textFont);
    dc.SetTextColor(TEXT_COLOUR);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_text, &box, DT_CENTER | DT_WORDBREAK);
}

} // namespace trimmer
