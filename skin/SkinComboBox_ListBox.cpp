#include "skin/SkinComboBox_ListBox.h"

#include "framework/gfx/Bitmap.h"

CSkinComboBox_ListBox::CSkinComboBox_ListBox()
{
    CreateUIFont();
}

CSkinComboBox_ListBox::~CSkinComboBox_ListBox() = default;

void CSkinComboBox_ListBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (item == nullptr || item->hDC == nullptr) {
        return;
    }
    const CRect rect(item->rcItem);
    const int width = rect.Width();
    const int height = rect.Height();
    if (width <= 2 || height <= 2) {
        return;
    }
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(item->hDC) || !bitmap.CreateBitmap(width, height)) {
        return;
    }
    memory.SelectObject(&bitmap);
    memory.SelectObject(&m_font);
    std::string text;
    if (static_cast<int>(item->itemID) >= 0) {
        GetText(static_cast<int>(item->itemID), text);
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    memory.FillSolidRect(0, 0, width - 2, height - 2, selected ? m_crSelectedBack : m_crItemBack);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(selected ? m_selectedTextColour : m_normalTextColour);
    CRect textRect(4, 0, width - 8, height);
    memory.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // One pixel of the list shows around every item.
    item->hDC->BitBlt(rect.left + 1, rect.top + 1, width - 2, height - 2, &memory, 0, 0, SRCCOPY);
}

int CSkinComboBox_ListBox::ItemUnder(const CPoint& point) const
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CRect rect;
        if (GetItemRect(i, &rect) != LB_ERR && rect.PtInRect(point)) {
            return i;
        }
    }
    return -1;
}

LRESULT CSkinComboBox_ListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOWWINDOW: {
        const HWND owner = m_hOwner;
        const LRESULT result = Default();
        if (wParam == FALSE && owner != nullptr && IsWindow(owner)) {
            ::SendMessage(owner, WM_LIST_HIDDEN, 0, 0);
        }
        return result;
    }
    case WM_RBUTTONUP: {
        const int index = m_hOwner == nullptr ? -1 : ItemUnder(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (m_hOwner != nullptr) {
            ::PostMessage(m_hOwner, WM_LIST_RBUTTONUP, static_cast<WPARAM>(index), 0);
        }
        return Default();
    }
    default:
        return CListBox::WindowProc(message, wParam, lParam);
    }
}
