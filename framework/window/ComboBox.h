#pragma once

#include "framework/window/Edit.h"
#include "framework/window/ListBox.h"

// wParam: the index after which the search starts (-1: from the top); it
// wraps. lParam: the text, matched as a prefix ignoring case.
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;

// Private message of the layer: fills a COMBOBOXINFO (lParam).
constexpr UINT CB_FW_GETCOMBOBOXINFO = WM_USER + 0x3F01;

// A combo box of the layer's own: a selection field (an edit part with
// CBS_DROPDOWN, drawn by the combo with CBS_DROPDOWNLIST) and a drop list,
// a top-level list box owned by the combo that closes on a click outside.
// Both parts are ordinary windows of the layer, so they can be subclassed
// (GetComboBoxInfo gives their handles). Owner-drawn items are measured and
// drawn by the combo's parent (ODT_COMBOBOX), reaching the combo's own
// MeasureItem/DrawItem first.
class CComboBox : public COwnerDrawControl
{
public:
    CComboBox() = default;
    ~CComboBox() override;

    BOOL CreateEx(DWORD exStyle, const std::string& text, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CreateEx(0, "", style, rect, parent, id);
    }

    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    // The first entry after startAfter (-1: from the top; the search wraps)
    // that begins with text, ignoring case; CB_ERR when none. SelectString
    // also selects it (no match leaves the selection as it was).
    int FindString(int startAfter, const std::string& text) const;
    int SelectString(int startAfter, const std::string& text);
    int GetLBText(int index, std::string& text) const;
    ULONG_PTR GetItemData(int index) const;
    int SetItemData(int index, ULONG_PTR data);
    int SetItemHeight(int index, int height);
    int GetItemHeight(int index) const;
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    BOOL GetComboBoxInfo(COMBOBOXINFO* info) const;

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool HasEdit() const;
    int FindPrefix(int startAfter, const std::string& text) const;
    CRect ButtonRect() const;
    void Layout();
    void ResizeToField();
    void Drop(bool show);
    void Pick(int index);
    void SetFieldText(int index);
    void NotifyParent(UINT code);
    LRESULT ForwardOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    CEdit m_edit;
    CListBox m_list;
    int m_fieldHeight = 0;
    int m_dropHeight = 100;
    bool m_dropped = false;
};
