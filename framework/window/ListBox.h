#pragma once

#include "framework/window/OwnerDrawControl.h"

#include <vector>

// Private message of the layer: the drop list of a combo box tells the combo
// which item was picked (wParam = index).
constexpr UINT WM_FW_COMBOPICK = WM_USER + 0x3F00;

// A list box of the layer's own: plain or owner-drawn (fixed or variable
// item heights), with or without strings (without, the value given to
// AddString is the item data). Owner-drawn lists ask their owner for item
// heights (WM_MEASUREITEM at insertion) and drawing (WM_DRAWITEM), and send
// WM_DELETEITEM for every removed item; these reach the list's own
// MeasureItem/DrawItem/DeleteItem first. The scroll state (top index, range,
// page) is kept without a drawn system bar. WM_PAINT accepts a DC in wParam.
class CListBox : public COwnerDrawControl
{
public:
    CListBox() = default;
    ~CListBox() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, "", style, rect, parent, id);
    }

    int AddString(const std::string& text);
    int AddItem(ULONG_PTR itemData);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, std::string& text) const;
    ULONG_PTR GetItemData(int index) const;
    int SetItemData(int index, ULONG_PTR data);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, int height);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetItemRect(int index, RECT* rect) const;
    // The nearest item to a client point; outside is set when the point lies outside the items.
    int ItemFromPoint(CPoint point, BOOL& outside) const;
    int FindStringExact(int startAfter, const std::string& text) const;

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CComboBox;
    struct Item
    {
        std::string text;
        ULONG_PTR data = 0;
        int height = 16;
    };

    bool IsOwnerDraw() const;
    bool HasStrings() const;
    CWnd* NotifyTarget() const;
    int Insert(int index, LPARAM value);
    int MeasureNewItem(int index, ULONG_PTR data);
    void SendDeleteItem(int index);
    int ClientHeight() const;
    int MaxTopIndex() const;
    int VisibleRows() const;
    void UpdateScrollState();
    void SetTop(int top);
    void SelectAndNotify(int index, bool notify);
    void EnsureVisible(int index);
    void Paint(CDC* given);
    int ItemAt(int y, bool* outside) const;
    void Notify(UINT code);

    std::vector<Item> m_items;
    int m_selection = -1;
    int m_top = 0;
    int m_defaultHeight = 16;
    HWND m_comboOwner = nullptr; // set when the list is a combo box's drop list
};
