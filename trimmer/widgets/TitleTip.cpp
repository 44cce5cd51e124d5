#include "trimmer/widgets/TitleTip.h"

#include <algorithm>

namespace trimmer {

namespace {
const COLORREF TEXT_COLOUR = RGB(84, 88, 91);
constexpr int NARROW_DISPLAY = 80;
constexpr int NARROW_TEXT_BOX = 82;
constexpr int TEXT_TOP = 10;
constexpr int TEXT_MIN_HEIGHT = 40;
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
    if (!m_bubble.IsNull()) {
        dc.DrawImage(m_bubble, 0, 0);
    }
    // The display rectangle in the tip's own coordinates starts at (3, 1).
    const int width = m_displayRect.Width() < NARROW_DISPLAY ? NARROW_TEXT_BOX : m_displayRect.Width();
    CRect box(3, TEXT_TOP, 3 + width, TEXT_TOP + std::max(TEXT_MIN_HEIGHT, m_displayRect.Height()));
    dc.SelectObject(&m_textFont);
    dc.SetTextColor(TEXT_COLOUR);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_text, &box, DT_CENTER | DT_WORDBREAK);
}

} // namespace trimmer
