#include "framework/window/ListBox.h"

#include "framework/window/WindowWidget.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF WINDOW_COLOUR = RGB(255, 255, 255);
constexpr COLORREF HIGHLIGHT_COLOUR = RGB(0, 120, 215);

} // namespace

CListBox::~CListBox()
{
    // A subclassing object leaves the window to its creator (the base destructor unsubclasses).
    if (OwnsWindow()) {
        DestroyWindow();
    }
}

bool CListBox::IsOwnerDraw() const
{
    return GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}

bool CListBox::HasStrings() const
{
    return !IsOwnerDraw() || (GetStyle() & LBS_HASSTRINGS);
}

CWnd* CListBox::NotifyTarget() const
{
    return (GetStyle() & WS_CHILD) ? GetParent() : GetOwner();
}

int CListBox::AddString(const std::string& text)
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int CListBox::AddItem(ULONG_PTR itemData)
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(itemData)));
}

int CListBox::InsertString(int index, const std::string& text)
{
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
}

int CListBox::DeleteString(int index)
{
    return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index)));
}
void CListBox::ResetContent()
{
    SendMessage(LB_RESETCONTENT);
}
int CListBox::GetCount() const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT));
}
int CListBox::GetCurSel() const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int index)
{
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
}

int CListBox::GetText(int index, std::string& text) const
{
    return ReadItemText(LB_GETTEXTLEN, LB_GETTEXT, index, text, LB_ERR);
}

ULONG_PTR CListBox::GetItemData(int index) const
{
    return static_cast<ULONG_PTR>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CListBox::SetItemData(int index, ULONG_PTR data)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

int CListBox::GetItemHeight(int index) const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}

int CListBox::SetItemHeight(int index, int height)
{
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)));
}

int CListBox::GetTopIndex() const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int index)
{
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
}

int CListBox::GetItemRect(int index, RECT* rect) const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index),
                                                                     reinterpret_cast<LPARAM>(rect)));
}

int CListBox::ItemFromPoint(CPoint point, BOOL& outside) const
{
    const LRESULT result = const_cast<CListBox*>(this)->SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    outside = HIWORD(static_cast<std::uintptr_t>(result)) != 0;
    return LOWORD(static_cast<std::uintptr_t>(result));
}

int CListBox::FindStringExact(int startAfter, const std::string& text) const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(
        LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text.c_str())));
}

int CListBox::MeasureNewItem(int index, ULONG_PTR data)
{
    if (!IsOwnerDraw()) {
        return m_defaultHeight;
    }
    if ((GetStyle() & LBS_OWNERDRAWFIXED) && index > 0 && !m_items.empty()) {
        return m_items.front().height;
    }
    MEASUREITEMSTRUCT measure;
    measure.CtlType = m_comboOwner != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
    measure.CtlID = GetDlgCtrlID();
    measure.itemID = static_cast<UINT>(index);
    measure.itemHeight = static_cast<UINT>(m_defaultHeight);
    measure.itemData = data;
    measure.hwndItem = m_hWnd;
    if (CWnd* owner = NotifyTarget()) {
        owner->SendMessage(WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    return std::clamp(static_cast<int>(measure.itemHeight), 1, 32767);
}

int CListBox::Insert(int index, LPARAM value)
{
    Item item;
    if (HasStrings()) {
        item.text = value == 0 ? std::string() : std::string(reinterpret_cast<const char*>(value));
    } else {
        item.data = static_cast<ULONG_PTR>(value);
    }
    const int count = static_cast<int>(m_items.size());
    if (index < 0 || index > count) {
        index = count;
        if ((GetStyle() & LBS_SORT) && HasStrings()) {
            const auto position = std::upper_bound(
                m_items.begin(), m_items.end(), item.text, [](const std::string& text, const Item& existing) {
                    return QString::fromStdString(text).compare(QString::fromStdString(existing.text),
                                                                Qt::CaseInsensitive) < 0;
                });
            index = static_cast<int>(position - m_items.begin());
        }
    }
    m_items.insert(m_items.begin() + index, item);
    if (m_selection >= index) {
        ++m_selection;
    }
    m_items[static_cast<std::size_t>(index)].height = MeasureNewItem(index, item.data);
    UpdateScrollState();
    Invalidate();
    return index;
}

void CListBox::SendDeleteItem(int index)
{
    if (!IsOwnerDraw()) {
        return;
    }
    DELETEITEMSTRUCT removed;
    removed.CtlType = m_comboOwner != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
    removed.CtlID = GetDlgCtrlID();
    removed.itemID = static_cast<UINT>(index);
    removed.hwndItem = m_hWnd;
    removed.itemData = m_items[static_cast<std::size_t>(index)].data;
    if (CWnd* owner = NotifyTarget()) {
        owner->SendMessage(WM_DELETEITEM, removed.CtlID, reinterpret_cast<LPARAM>(&removed));
    }
}

int CListBox::ClientHeight() const
{
    CRect client;
    GetClientRect(&client);
    return client.Height();
}

int CListBox::MaxTopIndex() const
{
    const int count = static_cast<int>(m_items.size());
    int height = ClientHeight();
    int top = count;
    while (top > 0 && height - m_items[static_cast<std::size_t>(top - 1)].height >= 0) {
        height -= m_items[static_cast<std::size_t>(top - 1)].height;
        --top;
    }
    return std::min(top, std::max(0, count - 1));
}

int CListBox::VisibleRows() const
{
    int rows = 0;
    int y = 0;
    const int height = ClientHeight();
    for (std::size_t i = static_cast<std::size_t>(m_top); i < m_items.size(); ++i) {
        y += m_items[i].height;
        if (y > height) {
            break;
        }
        ++rows;
    }
    return std::max(rows, m_items.empty() ? 0 : 1);
}

void CListBox::UpdateScrollState()
{
    m_top = std::clamp(m_top, 0, MaxTopIndex());
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = std::max(0, static_cast<int>(m_items.size()) - 1);
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = m_top;
    SetScrollInfo(SB_VERT, &info, FALSE);
}

void CListBox::SetTop(int top)
{
    const int clamped = std::clamp(top, 0, MaxTopIndex());
    if (clamped != m_top) {
        m_top = clamped;
        Invalidate();
    }
    UpdateScrollState();
}

void CListBox::EnsureVisible(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        return;
    }
    if (index < m_top) {
        SetTop(index);
        return;
    }
    while (index >= m_top + VisibleRows() && m_top < MaxTopIndex()) {
        SetTop(m_top + 1);
    }
}

void CListBox::Notify(UINT code)
{
    if (!(GetStyle() & LBS_NOTIFY) && m_comboOwner == nullptr) {
        return;
    }
    if (CWnd* parent = NotifyTarget()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(code)),
                            reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CListBox::SelectAndNotify(int index, bool notify)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()) || index == m_selection) {
        return;
    }
    m_selection = index;
    EnsureVisible(index);
    Invalidate();
    if (notify) {
        Notify(LBN_SELCHANGE);
    }
}

int CListBox::ItemAt(int y, bool* outside) const
{
    const int count = static_cast<int>(m_items.size());
    *outside = true;
    if (count == 0) {
        return 0;
    }
    if (y < 0) {
        return m_top;
    }
    int top = 0;
    for (int i = m_top; i < count; ++i) {
        const int bottom = top + m_items[static_cast<std::size_t>(i)].height;
        if (y < bottom) {
            *outside = false;
            return i;
        }
        top = bottom;
    }
    return count - 1;
}

void CListBox::Paint(CDC* given)
{
    std::unique_ptr<CPaintDC> paintDC;
    CDC* dc = given;
    if (dc == nullptr) {
        paintDC = std::make_unique<CPaintDC>(this);
        dc = paintDC.get();
    }
    CRect client;
    GetClientRect(&client);
    const CBrush* brush = nullptr;
    if (CWnd* owner = NotifyTarget()) {
        brush = reinterpret_cast<const CBrush*>(
            owner->SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd)));
    }
    if (brush != nullptr) {
        dc->FillRect(client, brush);
    } else {
        dc->FillSolidRect(client, WINDOW_COLOUR);
    }
    dc->SelectObject(GetFont());
    int y = 0;
    const int count = static_cast<int>(m_items.size());
    const HWND hwnd = m_hWnd;
    for (int i = m_top; i < count && y < client.Height() && IsWindow(hwnd); ++i) {
        const Item item = m_items[static_cast<std::size_t>(i)];
        const CRect rect(0, y, client.Width(), y + item.height);
        y += item.height;
        CDCStateGuard guard(*dc);
        dc->IntersectClipRect(rect);
        if (IsOwnerDraw()) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = m_comboOwner != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
            draw.CtlID = GetDlgCtrlID();
            draw.itemID = static_cast<UINT>(i);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (i == m_selection ? ODS_SELECTED : 0) | (IsWindowEnabled() ? 0 : ODS_DISABLED);
            draw.hwndItem = m_hWnd;
            draw.hDC = dc;
            draw.rcItem = rect;
            draw.itemData = item.data;
            if (CWnd* owner = NotifyTarget()) {
                owner->SendMessage(WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
            }
            continue;
        }
        const bool selected = i == m_selection;
        if (selected) {
            dc->FillSolidRect(rect, HIGHLIGHT_COLOUR);
        }
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        CRect text = rect;
        text.left += 2;
        dc->DrawText(item.text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

LRESULT CListBox::ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = static_cast<int>(m_items.size());
    const auto validIndex = [count](WPARAM index) {
        const auto i = static_cast<std::intptr_t>(index);
        return i >= 0 && i < count;
    };
    switch (message) {
    case WM_CREATE:
        if (CWindowWidget* widget = Widget()) {
            widget->SetWantsDoubleClicks(true);
            const QFontMetrics metrics(CFont::DefaultGuiFont().GetQFont());
            m_defaultHeight = metrics.height() + 2;
        }
        UpdateScrollState();
        return 0;
    case WM_DESTROY:
        for (int i = 0; i < count; ++i) {
            SendDeleteItem(i);
        }
        m_items.clear();
        return 0;
    case WM_SETFONT:
        CWnd::ClassWindowProc(message, wParam, lParam);
        if (wParam != 0) {
            m_defaultHeight = QFontMetrics(reinterpret_cast<const CFont*>(wParam)->GetQFont()).height() + 2;
        }
        return 0;
    case LB_ADDSTRING:
        return Insert(-1, lParam);
    case LB_INSERTSTRING:
        return Insert(static_cast<int>(static_cast<std::intptr_t>(wParam)), lParam);
    case LB_DELETESTRING: {
        if (!validIndex(wParam)) {
            return LB_ERR;
        }
        const int index = static_cast<int>(wParam);
        SendDeleteItem(index);
        m_items.erase(m_items.begin() + index);
        if (m_selection == index) {
            m_selection = -1;
        } else if (m_selection > index) {
            --m_selection;
        }
        UpdateScrollState();
        Invalidate();
        return static_cast<LRESULT>(m_items.size());
    }
    case LB_RESETCONTENT:
        for (int i = 0; i < count; ++i) {
            SendDeleteItem(i);
        }
        m_items.clear();
        m_selection = -1;
        m_top = 0;
        UpdateScrollState();
        Invalidate();
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL:
        return m_selection;
    case LB_SETCURSEL:
        if (!validIndex(wParam)) {
            m_selection = -1;
            Invalidate();
            return LB_ERR;
        }
        m_selection = static_cast<int>(wParam);
        EnsureVisible(m_selection);
        Invalidate();
        return m_selection;
    case LB_GETTEXTLEN:
        return validIndex(wParam) && HasStrings() ? static_cast<LRESULT>(m_items[wParam].text.size()) : LB_ERR;
    case LB_GETTEXT: {
        if (!validIndex(wParam) || !HasStrings() || lParam == 0) {
            return LB_ERR;
        }
        const std::string& text = m_items[wParam].text;
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETITEMDATA:
        return validIndex(wParam) ? static_cast<LRESULT>(m_items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!validIndex(wParam)) {
            return LB_ERR;
        }
        m_items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return 0;
    case LB_GETITEMHEIGHT:
        if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
            return validIndex(wParam) ? m_items[wParam].height : LB_ERR;
        }
        return m_items.empty() ? m_defaultHeight : m_items.front().height;
    case LB_SETITEMHEIGHT: {
        const int height = std::clamp(LOWORD(static_cast<std::uintptr_t>(lParam)), 1, 255 * 128);
        if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
            if (!validIndex(wParam)) {
                return LB_ERR;
            }
            m_items[wParam].height = height;
        } else {
            m_defaultHeight = height;
            for (Item& item : m_items) {
                item.height = height;
            }
        }
        UpdateScrollState();
        Invalidate();
        return 0;
    }
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        if (!validIndex(wParam) && !(wParam == 0 && count == 0)) {
            return LB_ERR;
        }
        SetTop(static_cast<int>(wParam));
        return 0;
    case LB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!validIndex(wParam) || rect == nullptr) {
            return LB_ERR;
        }
        const int index = static_cast<int>(wParam);
        int y = 0;
        for (int i = std::min(index, m_top); i < std::max(index, m_top); ++i) {
            y += m_items[static_cast<std::size_t>(i)].height;
        }
        y = index >= m_top ? y : -y;
        CRect client;
        GetClientRect(&client);
        *rect = CRect(0, y, client.Width(), y + m_items[static_cast<std::size_t>(index)].height);
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = true;
        const int index = ItemAt(GET_Y_LPARAM(lParam), &outside);
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
            outside = true;
        }
        return MAKELPARAM(index, outside ? 1 : 0);
    }
    case LB_FINDSTRINGEXACT: {
        if (lParam == 0 || !HasStrings()) {
            return LB_ERR;
        }
        const QString wanted = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
        const int start = validIndex(wParam) ? static_cast<int>(wParam) + 1 : 0;
        for (int n = 0; n < count; ++n) {
            const int i = (start + n) % count;
            if (QString::fromStdString(m_items[static_cast<std::size_t>(i)].text)
                    .compare(wanted, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return LB_ERR;
    }
    case WM_SIZE:
        UpdateScrollState();
        Invalidate();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(reinterpret_cast<CDC*>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        if (m_comboOwner == nullptr) {
            SetFocus();
        }
        bool outside = true;
        const int index = ItemAt(GET_Y_LPARAM(lParam), &outside);
        if (!outside) {
            SelectAndNotify(index, true);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        Notify(LBN_DBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (m_comboOwner != nullptr) {
            bool outside = true;
            const int index = ItemAt(GET_Y_LPARAM(lParam), &outside);
            if (!outside && index != m_selection) {
                m_selection = index;
                Invalidate();
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_comboOwner != nullptr) {
            bool outside = true;
            const int index = ItemAt(GET_Y_LPARAM(lParam), &outside);
            ::SendMessage(m_comboOwner, WM_FW_COMBOPICK, outside ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index),
                          0);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        SetTop(m_top - delta * WHEEL_SCROLL_LINES / WHEEL_DELTA);
        return 0;
    }
    case WM_VSCROLL:
        switch (LOWORD(wParam)) {
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(HIWORD(wParam));
            break;
        case SB_LINEUP:
            SetTop(m_top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(m_top + 1);
            break;
        case SB_PAGEUP:
            SetTop(m_top - VisibleRows());
            break;
        case SB_PAGEDOWN:
            SetTop(m_top + VisibleRows());
            break;
        case SB_TOP:
            SetTop(0);
            break;
        case SB_BOTTOM:
            SetTop(MaxTopIndex());
            break;
        default:
            break;
        }
        return 0;
    case WM_KEYDOWN: {
        int next = m_selection;
        switch (wParam) {
        case VK_UP:
            next = std::max(0, m_selection - 1);
            break;
        case VK_DOWN:
            next = std::min(count - 1, m_selection + 1);
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = count - 1;
            break;
        case VK_PRIOR:
            next = std::max(0, m_selection - VisibleRows());
            break;
        case VK_NEXT:
            next = std::min(count - 1, m_selection + VisibleRows());
            break;
        default:
            return 0;
        }
        SelectAndNotify(next, true);
        return 0;
    }
    default:
        break;
    }
    return CWnd::ClassWindowProc(message, wParam, lParam);
}
