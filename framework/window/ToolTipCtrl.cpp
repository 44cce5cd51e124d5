#include "framework/window/ToolTipCtrl.h"

#include "framework/gfx/Brush.h"
#include "framework/gfx/DC.h"

#include <algorithm>

namespace {

constexpr int FONT_PIXELS = 12;
constexpr const char* FONT_FACE = "宋体";

} // namespace

CToolTipCtrl::CToolTipCtrl()
{
    m_font.CreatePixelFont(FONT_PIXELS, FONT_FACE);
}

CToolTipCtrl::~CToolTipCtrl()
{
    DestroyWindow();
}

BOOL CToolTipCtrl::Create()
{
    m_tools.clear();
    m_pendingTool = nullptr;
    m_waiting = false;
    m_pressed = false;
    return CreateTip();
}

void CToolTipCtrl::AddTool(const CWnd& tool, const std::string& text)
{
    for (auto& [hwnd, toolText] : m_tools) {
        if (hwnd == tool.GetSafeHwnd()) {
            toolText = text;
            return;
        }
    }
    m_tools.emplace_back(tool.GetSafeHwnd(), text);
}

const std::string* CToolTipCtrl::TextOf(HWND tool) const
{
    for (const auto& [hwnd, text] : m_tools) {
        if (hwnd == tool)
            return &text;
    }
    return nullptr;
}

void CToolTipCtrl::RelayEvent(const MSG& msg)
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (msg.message == WM_MOUSEMOVE) {
        const bool onTool = TextOf(msg.hwnd) != nullptr;
        // Still on the tool: waiting, showing, or pressed (no tip until the
        // cursor leaves and comes back).
        if (onTool && msg.hwnd == m_pendingTool && (m_waiting || m_pressed || IsWindowVisible()))
            return;
        m_pressed = false;
        m_pendingTool = onTool ? msg.hwnd : nullptr;
        m_waiting = onTool;
        if (onTool)
            SetTimer(DELAY_TIMER, INITIAL_DELAY_MS);
        else
            KillTimer(DELAY_TIMER);
        return;
    }
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN) {
        // The hover tip hides itself on a press; the tool's tip stays away
        // until the cursor has left the tool.
        KillTimer(DELAY_TIMER);
        m_waiting = false;
        m_pressed = true;
    }
}

std::string CToolTipCtrl::ShownText() const
{
    return GetSafeHwnd() != nullptr && IsWindowVisible() ? m_text : std::string();
}

void CToolTipCtrl::ShowForPendingTool()
{
    KillTimer(DELAY_TIMER);
    m_waiting = false;
    const std::string* text = TextOf(m_pendingTool);
    CWnd* tool = CWnd::FromHandle(m_pendingTool);
    if (text == nullptr || text->empty() || tool == nullptr || !tool->IsWindowVisible())
        return;
    CRect toolRect;
    tool->GetWindowRect(&toolRect);
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!toolRect.PtInRect(cursor))
        return;

    m_text = *text;
    CDC measure;
    measure.SelectObject(&m_font);
    const CSize textSize = measure.MeasureString(m_text);
    const int width = textSize.cx + 2 * TEXT_MARGIN + 2;
    const int height = textSize.cy + 2 * TEXT_MARGIN;
    int left = cursor.x;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (left + width > screenWidth)
        left = std::max(0, screenWidth - width);
    SetHoverRect(toolRect);
    ShowAt(CRect(left, cursor.y + BELOW_CURSOR, left + width, cursor.y + BELOW_CURSOR + height));
}

LRESULT CToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == DELAY_TIMER) {
        ShowForPendingTool();
        return 0;
    }
    return CHoverTip::WindowProc(message, wParam, lParam);
}

void CToolTipCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, BACKGROUND);
    const CBrush frame(INK);
    dc.FrameRect(client, &frame);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(INK);
    dc.DrawText(m_text, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
