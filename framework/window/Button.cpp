#include "framework/window/Button.h"

void CButton::Click()
{
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(BN_CLICKED)),
                            reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CButton::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if ((GetStyle() & 0xF) == BS_OWNERDRAW) {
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
    dc.FillSolidRect(client, m_pressed ? RGB(204, 228, 247) : RGB(225, 225, 225));
    CBrush frame(m_pressed ? RGB(0, 84, 153) : RGB(173, 173, 173));
    dc.FrameRect(client, &frame);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : RGB(160, 160, 160));
    dc.SelectObject(GetFont());
    dc.DrawText(GetWindowText(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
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
