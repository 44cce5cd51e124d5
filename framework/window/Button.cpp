#include "framework/window/Button.h"

#include <vector>

void CButton::Click()
{
    if (Kind() == BS_AUTORADIOBUTTON) {
        CheckInGroup();
    }
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(BN_CLICKED)),
                            reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CButton::CheckInGroup()
{
    CWnd* parent = GetParent();
    if (parent == nullptr) {
        SendMessage(BM_SETCHECK, BST_CHECKED);
        return;
    }
    const std::vector<CWnd*> siblings = parent->GetChildren();
    std::size_t self = 0;
    while (self < siblings.size() && siblings[self] != this) {
        ++self;
    }
    std::size_t first = self;
    while (first > 0 && first < siblings.size() && !(siblings[first]->GetStyle() & WS_GROUP)) {
        --first;
    }
    for (std::size_t i = first; i < siblings.size(); ++i) {
        if (i > first && (siblings[i]->GetStyle() & WS_GROUP)) {
            break;
        }
        auto* button = dynamic_cast<CButton*>(siblings[i]);
        if (button != nullptr && button->IsRadio()) {
            button->SendMessage(BM_SETCHECK, button == this ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

void CButton::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (Kind() == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = GetDlgCtrlID();
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (m_pressed ? ODS_SELECTED : 0) | (IsWindowEnabled() ? 0 : ODS_DISABLED);
        item.hwndItem = m_hWnd;
        item.hDC = &dc;
        item.rcItem = client;
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        }
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(GetFont());
    dc.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : RGB(160, 160, 160));
    if (IsRadio()) {
        PaintRadio(dc, client);
    } else if (Kind() == BS_GROUPBOX) {
        PaintGroupBox(dc, client);
    } else {
        PaintPushButton(dc, client);
    }
}

void CButton::PaintPushButton(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(client, m_pressed ? RGB(204, 228, 247) : RGB(225, 225, 225));
    CBrush frame(m_pressed ? RGB(0, 84, 153) : RGB(173, 173, 173));
    dc.FrameRect(client, &frame);
    CRect text = client;
    dc.DrawText(GetWindowText(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CButton::PaintRadio(CDC& dc, const CRect& client)
{
    constexpr int DIAMETER = 13;
    const int top = client.top + (client.Height() - DIAMETER) / 2;
    const CRect circle(client.left, top, client.left + DIAMETER, top + DIAMETER);
    CPen ring(PS_SOLID, 1, IsWindowEnabled() ? RGB(51, 51, 51) : RGB(160, 160, 160));
    CBrush face(m_pressed ? RGB(204, 228, 247) : RGB(255, 255, 255));
    dc.SelectObject(&ring);
    dc.SelectObject(&face);
    dc.Ellipse(circle);
    if (m_checked) {
        CBrush dot(IsWindowEnabled() ? RGB(51, 51, 51) : RGB(160, 160, 160));
        dc.SelectObject(&dot);
        CRect inner = circle;
        inner.DeflateRect(3, 3);
        dc.Ellipse(inner);
    }
    CRect text(circle.right + 4, client.top, client.right, client.bottom);
    dc.DrawText(GetWindowText(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CButton::PaintGroupBox(CDC& dc, const CRect& client)
{
    const std::string caption = GetWindowText();
    const int lineHeight = dc.GetTextExtent(caption.empty() ? std::string("X") : caption).cy;
    CRect frame(client.left, client.top + lineHeight / 2, client.right, client.bottom);
    CBrush line(RGB(173, 173, 173));
    dc.FrameRect(frame, &line);
    if (!caption.empty()) {
        const CSize extent = dc.GetTextExtent(caption);
        CRect text(client.left + 6, client.top, client.left + 10 + extent.cx, client.top + lineHeight);
        dc.FillSolidRect(text, RGB(240, 240, 240));
        text.left += 2;
        dc.DrawText(caption, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
}

LRESULT CButton::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture();
        m_tracking = true;
        m_pressed = true;
        Invalidate(FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (m_tracking) {
            CRect client;
            GetClientRect(&client);
            const bool inside = client.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            if (inside != m_pressed) {
                m_pressed = inside;
                Invalidate(FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        const bool clicked = m_tracking && m_pressed;
        m_tracking = false;
        m_pressed = false;
        if (GetCapture() == this) {
            ReleaseCapture();
        }
        Invalidate(FALSE);
        if (clicked) {
            Click();
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (m_tracking) {
            m_tracking = false;
            m_pressed = false;
            Invalidate(FALSE);
        }
        return 0;
    case WM_NCHITTEST:
        if (Kind() == BS_GROUPBOX) {
            return HTTRANSPARENT;
        }
        return CWnd::ClassWindowProc(message, wParam, lParam);
    case BM_GETCHECK:
        return m_checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsRadio() && m_checked != (wParam == BST_CHECKED)) {
            m_checked = wParam == BST_CHECKED;
            Invalidate(FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            Click();
        }
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        const LRESULT result = CWnd::ClassWindowProc(message, wParam, lParam);
        Invalidate();
        return result;
    }
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return CWnd::ClassWindowProc(message, wParam, lParam);
    }
}
