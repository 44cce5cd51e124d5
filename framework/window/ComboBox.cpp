#include "framework/window/ComboBox.h"

#include "framework/window/InputRouter.h"
#include "framework/window/WindowWidget.h"

#include <QFontMetrics>

namespace {

constexpr int BUTTON_WIDTH_PX = 17;
constexpr int FIELD_BORDER_PX = 3;
constexpr UINT EDIT_ID = 1001;
constexpr UINT LIST_ID = 1000;

} // namespace

CComboBox::~CComboBox()
{
    // A subclassing object leaves the window to its creator (the base destructor unsubclasses).
    if (OwnsWindow()) {
        DestroyWindow();
    }
}

BOOL CComboBox::CreateEx(DWORD exStyle, const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const CRect r(rect);
    m_dropHeight = std::max(r.Height(), 1);
    return CreateWindowObject(exStyle, text, style, rect, parent, id);
}

int CComboBox::AddString(const std::string& text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}
int CComboBox::InsertString(int index, const std::string& text)
{
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
}
int CComboBox::DeleteString(int index)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index)));
}
void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}
int CComboBox::FindPrefix(int startAfter, const std::string& text) const
{
    const int count = GetCount();
    if (count <= 0) {
        return CB_ERR;
    }
    const QString prefix = QString::fromStdString(text);
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        std::string entry;
        GetLBText(index, entry);
        if (QString::fromStdString(entry).startsWith(prefix, Qt::CaseInsensitive)) {
            return index;
        }
    }
    return CB_ERR;
}
int CComboBox::GetCount() const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCOUNT));
}
int CComboBox::FindString(int startAfter, const std::string& text) const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter),
                                                                      reinterpret_cast<LPARAM>(text.c_str())));
}
int CComboBox::SelectString(int startAfter, const std::string& text)
{
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text.c_str())));
}
int CComboBox::GetCurSel() const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CComboBox::GetLBText(int index, std::string& text) const
{
    return ReadItemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text, CB_ERR);
}
ULONG_PTR CComboBox::GetItemData(int index) const
{
    return static_cast<ULONG_PTR>(
        const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, ULONG_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int CComboBox::SetItemHeight(int index, int height)
{
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
}
int CComboBox::GetItemHeight(int index) const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
void CComboBox::ShowDropDown(BOOL show)
{
    SendMessage(CB_SHOWDROPDOWN, show);
}
BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(const_cast<CComboBox*>(this)->SendMessage(CB_GETDROPPEDSTATE));
}
BOOL CComboBox::GetComboBoxInfo(COMBOBOXINFO* info) const
{
    return static_cast<BOOL>(
        const_cast<CComboBox*>(this)->SendMessage(CB_FW_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}

bool CComboBox::HasEdit() const
{
    return (GetStyle() & 0x3) == CBS_DROPDOWN || (GetStyle() & 0x3) == CBS_SIMPLE;
}

CRect CComboBox::ButtonRect() const
{
    CRect client;
    GetClientRect(&client);
    return CRect(client.right - BUTTON_WIDTH_PX - 1, client.top + 1, client.right - 1, client.bottom - 1);
}

void CComboBox::Layout()
{
    if (m_edit.m_hWnd == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    m_edit.MoveWindow(FIELD_BORDER_PX, FIELD_BORDER_PX, client.Width() - 2 * FIELD_BORDER_PX - BUTTON_WIDTH_PX,
                      client.Height() - 2 * FIELD_BORDER_PX);
}

void CComboBox::ResizeToField()
{
    CWindowWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    const int height = m_fieldHeight + 2 * FIELD_BORDER_PX;
    if (widget->height() != height) {
        SetWindowPos(nullptr, 0, 0, widget->width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CComboBox::NotifyParent(UINT code)
{
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(code)),
                            reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CComboBox::SetFieldText(int index)
{
    std::string text;
    if (index >= 0 && (m_list.HasStrings())) {
        m_list.GetText(index, text);
    }
    if (m_edit.m_hWnd != nullptr) {
        m_edit.SetWindowText(text);
    }
    Invalidate();
}

void CComboBox::Drop(bool show)
{
    if (show == m_dropped || m_list.m_hWnd == nullptr) {
        return;
    }
    const HWND hwnd = m_hWnd;
    if (show) {
        NotifyParent(CBN_DROPDOWN);
        CRect window;
        GetWindowRect(&window);
        int itemsHeight = 0;
        for (const auto& item : m_list.m_items) {
            itemsHeight += item.height;
        }
        const int minimum = (m_list.m_items.empty() ? m_list.m_defaultHeight : m_list.m_items.front().height) + 2;
        const int height =
            std::max(minimum, std::min(itemsHeight + 2, std::max(m_dropHeight - window.Height(), minimum)));
        m_dropped = true;
        m_list.SetWindowPos(HWND_TOPMOST, window.left, window.bottom, window.Width(), height,
                            SWP_NOACTIVATE | SWP_SHOWWINDOW);
        CInputRouter::Instance().RegisterPopup(m_list.m_hWnd, hwnd,
                                               [hwnd] { ::SendMessage(hwnd, CB_SHOWDROPDOWN, FALSE, 0); });
        m_list.EnsureVisible(m_list.m_selection);
        Invalidate();
        return;
    }
    m_dropped = false;
    CInputRouter::Instance().UnregisterPopup(m_list.m_hWnd);
    m_list.ShowWindow(SW_HIDE);
    if (IsWindow(hwnd)) {
        Invalidate();
        NotifyParent(CBN_CLOSEUP);
    }
}

void CComboBox::Pick(int index)
{
    if (index >= 0) {
        m_list.m_selection = index;
        SetFieldText(index);
    }
    Drop(false);
    if (index >= 0 && IsWindow(m_hWnd)) {
        NotifyParent(CBN_SELCHANGE);
    }
}

LRESULT CComboBox::ForwardOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    if (parent == nullptr || lParam == 0) {
        return 0;
    }
    const UINT id = GetDlgCtrlID();
    switch (message) {
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        MEASUREITEMSTRUCT forwarded = *measure;
        forwarded.CtlType = ODT_COMBOBOX;
        forwarded.CtlID = id;
        forwarded.hwndItem = m_hWnd;
        const LRESULT result = parent->SendMessage(message, id, reinterpret_cast<LPARAM>(&forwarded));
        measure->itemHeight = forwarded.itemHeight;
        measure->itemWidth = forwarded.itemWidth;
        return result;
    }
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT forwarded = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        forwarded.CtlType = ODT_COMBOBOX;
        forwarded.CtlID = id;
        forwarded.hwndItem = m_hWnd;
        return parent->SendMessage(message, id, reinterpret_cast<LPARAM>(&forwarded));
    }
    case WM_DELETEITEM: {
        DELETEITEMSTRUCT forwarded = *reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        forwarded.CtlType = ODT_COMBOBOX;
        forwarded.CtlID = id;
        forwarded.hwndItem = m_hWnd;
        return parent->SendMessage(message, id, reinterpret_cast<LPARAM>(&forwarded));
    }
    default:
        return parent->SendMessage(message, wParam, lParam);
    }
}

void CComboBox::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(255, 255, 255));
    CBrush frame(RGB(122, 122, 122));
    dc.FrameRect(client, &frame);
    const CRect button = ButtonRect();
    dc.FillSolidRect(button, RGB(230, 230, 230));
    // A small downward triangle.
    const CPoint centre = button.CenterPoint();
    for (int row = 0; row < 4; ++row) {
        dc.FillSolidRect(centre.x - 3 + row, centre.y - 2 + row, 7 - 2 * row, 1, RGB(60, 60, 60));
    }
    if (HasEdit()) {
        return;
    }
    const int selection = m_list.m_selection;
    CRect field(FIELD_BORDER_PX, FIELD_BORDER_PX, button.left - 1, client.bottom - FIELD_BORDER_PX);
    if (m_list.IsOwnerDraw()) {
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = GetDlgCtrlID();
        draw.itemID = static_cast<UINT>(selection);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = ODS_COMBOBOXEDIT;
        draw.hwndItem = m_hWnd;
        draw.hDC = &dc;
        draw.rcItem = field;
        draw.itemData = selection >= 0 ? m_list.m_items[static_cast<std::size_t>(selection)].data : 0;
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        }
        return;
    }
    if (selection >= 0) {
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(GetFont());
        dc.DrawText(m_list.m_items[static_cast<std::size_t>(selection)].text, &field,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

LRESULT CComboBox::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const DWORD style = GetStyle();
        m_fieldHeight = QFontMetrics(CFont::DefaultGuiFont().GetQFont()).height() + 4;
        const DWORD listStyle = WS_POPUP | WS_BORDER | (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) |
                                ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) | ((style & CBS_SORT) ? LBS_SORT : 0) |
                                LBS_NOTIFY;
        m_list.m_comboOwner = m_hWnd;
        if (!m_list.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "", listStyle, CRect(0, 0, 10, 10),
                             this, LIST_ID)) {
            return -1;
        }
        if (HasEdit() &&
            !m_edit.CreateEx(0, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this, EDIT_ID)) {
            return -1;
        }
        ResizeToField();
        Layout();
        return 0;
    }
    case WM_DESTROY:
        CInputRouter::Instance().UnregisterPopup(m_list.m_hWnd);
        m_dropped = false;
        return 0;
    case WM_NCCALCSIZE:
        // WS_VSCROLL on a combo box is meant for its drop list: the combo
        // itself keeps no room for a bar.
        if (auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params != nullptr && (GetStyle() & WS_BORDER)) {
            static_cast<CRect&>(params->rgrc[0]).DeflateRect(1, 1);
        }
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_SETFONT:
        CWnd::ClassWindowProc(message, wParam, lParam);
        if (m_edit.m_hWnd != nullptr) {
            m_edit.SendMessage(WM_SETFONT, wParam, lParam);
        }
        m_list.SendMessage(WM_SETFONT, wParam, 0);
        return 0;
    case WM_SETTEXT:
        CWnd::ClassWindowProc(message, wParam, lParam);
        if (m_edit.m_hWnd != nullptr) {
            return m_edit.SendMessage(message, wParam, lParam);
        }
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (m_edit.m_hWnd != nullptr) {
            return m_edit.SendMessage(message, wParam, lParam);
        }
        break;
    case CB_ADDSTRING:
        return m_list.SendMessage(LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return m_list.SendMessage(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return m_list.SendMessage(LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        m_list.SendMessage(LB_RESETCONTENT);
        SetFieldText(-1);
        return 0;
    case CB_FINDSTRING:
        return FindPrefix(static_cast<int>(static_cast<std::intptr_t>(wParam)),
                          lParam == 0 ? std::string() : std::string(reinterpret_cast<const char*>(lParam)));
    case CB_SELECTSTRING: {
        const int found = FindPrefix(static_cast<int>(static_cast<std::intptr_t>(wParam)),
                                     lParam == 0 ? std::string() : std::string(reinterpret_cast<const char*>(lParam)));
        if (found != CB_ERR) {
            m_list.SendMessage(LB_SETCURSEL, static_cast<WPARAM>(found));
            SetFieldText(found);
        }
        return found;
    }
    case CB_GETCOUNT:
        return m_list.SendMessage(LB_GETCOUNT);
    case CB_GETCURSEL:
        return m_list.SendMessage(LB_GETCURSEL);
    case CB_SETCURSEL: {
        const LRESULT result = m_list.SendMessage(LB_SETCURSEL, wParam);
        SetFieldText(static_cast<int>(result));
        return result;
    }
    case CB_GETLBTEXT:
        return m_list.SendMessage(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return m_list.SendMessage(LB_GETTEXTLEN, wParam);
    case CB_GETITEMDATA:
        return m_list.SendMessage(LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA:
        return m_list.SendMessage(LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT:
        if (static_cast<std::intptr_t>(wParam) == -1) {
            m_fieldHeight = std::clamp(static_cast<int>(lParam), 1, 255);
            ResizeToField();
            Layout();
            return 0;
        }
        return m_list.SendMessage(LB_SETITEMHEIGHT, wParam, MAKELPARAM(static_cast<int>(lParam), 0));
    case CB_GETITEMHEIGHT:
        if (static_cast<std::intptr_t>(wParam) == -1) {
            return m_fieldHeight;
        }
        return m_list.SendMessage(LB_GETITEMHEIGHT, wParam);
    case CB_SHOWDROPDOWN:
        Drop(wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
    case CB_FW_GETCOMBOBOXINFO: {
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
        if (info == nullptr) {
            return FALSE;
        }
        CRect client;
        GetClientRect(&client);
        info->hwndCombo = m_hWnd;
        info->hwndItem = m_edit.m_hWnd;
        info->hwndList = m_list.m_hWnd;
        info->rcButton = ButtonRect();
        info->rcItem = CRect(FIELD_BORDER_PX, FIELD_BORDER_PX, ButtonRect().left, client.bottom - FIELD_BORDER_PX);
        return TRUE;
    }
    case WM_FW_COMBOPICK:
        Pick(static_cast<int>(static_cast<std::intptr_t>(wParam)));
        return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
        return ForwardOwnerDraw(message, wParam, lParam);
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == m_edit.m_hWnd && HIWORD(wParam) == EN_CHANGE) {
            NotifyParent(CBN_EDITCHANGE);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus();
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (!HasEdit() || ButtonRect().PtInRect(point)) {
            Drop(!m_dropped);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return m_dropped && (wParam == VK_ESCAPE || wParam == VK_RETURN) ? DLGC_WANTALLKEYS : 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            Drop(false);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
