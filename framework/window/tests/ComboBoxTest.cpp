#include "framework/window/ComboBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

namespace {

// Takes over a combo box's drop list the way skinned combos do.
class CWatchedList : public CListBox
{
public:
    int m_hidden = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHOWWINDOW && wParam == FALSE) {
            ++m_hidden;
        }
        return CListBox::WindowProc(message, wParam, lParam);
    }
};

class CComboBoxTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 300, 250));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }
    std::vector<int> Notifications() const
    {
        std::vector<int> codes;
        for (const auto& r : m_parent.m_received) {
            if (r.message == WM_COMMAND && LOWORD(r.wParam) == 40) {
                codes.push_back(HIWORD(r.wParam));
            }
        }
        return codes;
    }
    CProbeWnd m_parent{{WM_COMMAND, WM_MEASUREITEM}};
};

TEST_F(CComboBoxTest, PickingFromTheDropListSelectsAndNotifies)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_SORT | WS_VSCROLL,
                             CRect(10, 10, 160, 200), &m_parent, 40));
    combo.AddString("cherry");
    combo.AddString("apple");
    combo.AddString("banana");
    std::string text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, "apple");
    COMBOBOXINFO info;
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndItem, nullptr) << "a drop-down list has no edit part";
    CWatchedList watched;
    ASSERT_TRUE(watched.SubclassWindow(info.hwndList));

    MousePress(combo, ScreenPoint(combo, 20, 5));
    MouseRelease(combo, ScreenPoint(combo, 20, 5));
    ASSERT_TRUE(combo.GetDroppedState());
    CWnd* list = CWnd::FromHandle(info.hwndList);
    ASSERT_TRUE(list->IsWindowVisible());
    CRect listRect;
    list->GetWindowRect(&listRect);
    CRect comboRect;
    combo.GetWindowRect(&comboRect);
    EXPECT_EQ(listRect.top, comboRect.bottom);
    CRect client;
    combo.GetClientRect(&client);
    EXPECT_EQ(client.Width(), comboRect.Width()) << "WS_VSCROLL is the list's: the combo keeps no room for a bar";

    CRect second;
    watched.GetItemRect(1, &second);
    const QPoint pick = ScreenPoint(watched, 10, second.top + 2);
    MouseMove(watched, pick);
    MousePress(watched, pick);
    MouseRelease(watched, pick);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(watched.m_hidden, 1);
    EXPECT_EQ(Notifications(), (std::vector<int>{static_cast<int>(CBN_DROPDOWN), static_cast<int>(CBN_CLOSEUP),
                                                 static_cast<int>(CBN_SELCHANGE)}));
    combo.DestroyWindow();
}

// Finding and selecting by a prefix, ignoring case, from after a start
// entry and wrapping round.
TEST_F(CComboBoxTest, SelectStringMatchesAPrefixIgnoringCaseAndWraps)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS | CBS_SORT, CRect(10, 10, 160, 200),
                             &m_parent, 40));
    for (const char* name : {"Virtual Camera", "USB Camera", "virtual camera 2"})
        combo.AddString(name);
    // Sorted: "USB Camera", "Virtual Camera", "virtual camera 2".
    struct Case
    {
        int start;
        const char* text;
        int found;
    };
    for (const Case& c : {Case{-1, "virtual", 1}, Case{1, "VIRTUAL", 2}, Case{2, "virtual", 1}, Case{0, "usb", 0},
                          Case{-1, "Virtual Camera 2", 2}, Case{-1, "摄像头", CB_ERR}}) {
        EXPECT_EQ(combo.FindString(c.start, c.text), c.found) << c.start << " " << c.text;
    }
    combo.SetCurSel(0);
    EXPECT_EQ(combo.SelectString(0, "virtual CAMERA"), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetWindowText(), "Virtual Camera");
    EXPECT_EQ(combo.SelectString(0, "none"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 1) << "no match leaves the selection";
}

TEST_F(CComboBoxTest, ASubclassGoingAwayLeavesThePartsToTheCombo)
{
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(10, 10, 160, 200), &m_parent, 40));
    COMBOBOXINFO info;
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    {
        CWatchedList list;
        CEdit edit;
        ASSERT_TRUE(list.SubclassWindow(info.hwndList));
        ASSERT_TRUE(edit.SubclassWindow(info.hwndItem));
        combo.AddString("kept");
        EXPECT_EQ(list.GetCount(), 1) << "the subclass reads the creator's items";
    }
    EXPECT_TRUE(IsWindow(info.hwndList));
    EXPECT_TRUE(IsWindow(info.hwndItem));
    EXPECT_EQ(combo.GetCount(), 1);
    combo.ShowDropDown(TRUE);
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
    EXPECT_FALSE(IsWindow(info.hwndList));
}

TEST_F(CComboBoxTest, AClickOutsideClosesTheListWithoutAChange)
{
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(10, 10, 160, 200), &m_parent, 40));
    combo.AddString("one");
    combo.AddString("two");
    combo.SetCurSel(0);
    COMBOBOXINFO info;
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    ASSERT_NE(info.hwndItem, nullptr);
    EXPECT_EQ(CWnd::FromHandle(info.hwndItem)->GetWindowText(), "one");
    // A click on the text part is editing; the arrow opens the list.
    CWnd* edit = CWnd::FromHandle(info.hwndItem);
    MousePress(*edit, ScreenPoint(*edit, 5, 5));
    MouseRelease(*edit, ScreenPoint(*edit, 5, 5));
    EXPECT_FALSE(combo.GetDroppedState());
    CRect client;
    combo.GetClientRect(&client);
    MousePress(combo, ScreenPoint(combo, client.right - 5, 5));
    MouseRelease(combo, ScreenPoint(combo, client.right - 5, 5));
    ASSERT_TRUE(combo.GetDroppedState());
    m_parent.Clear();
    MousePress(m_parent, ScreenPoint(m_parent, 250, 200));
    MouseRelease(m_parent, ScreenPoint(m_parent, 250, 200));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(Notifications(), (std::vector<int>{static_cast<int>(CBN_CLOSEUP)}));
    combo.DestroyWindow();
}

TEST_F(CComboBoxTest, OwnerDrawnItemsAreMeasuredByTheParentAndTheFieldHeightIsSet)
{
    m_parent.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 25;
        }
        return std::nullopt;
    };
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                             CRect(10, 10, 160, 200), &m_parent, 40));
    combo.AddString("camera");
    ASSERT_EQ(m_parent.Count(WM_MEASUREITEM), 1);
    EXPECT_EQ(combo.GetItemHeight(0), 25);
    combo.SetItemHeight(-1, 21);
    EXPECT_EQ(combo.GetItemHeight(-1), 21);
    CRect window;
    combo.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), 21 + 6);
    combo.DestroyWindow();
}

} // namespace
