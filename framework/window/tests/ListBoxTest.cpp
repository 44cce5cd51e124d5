#include "framework/window/ListBox.h"
#include "framework/gfx/Bitmap.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace {

constexpr COLORREF SELECTED = RGB(166, 175, 201);
constexpr COLORREF NORMAL = RGB(255, 255, 255);

// The owner of an owner-drawn list without strings: item data n gives a row
// 10 + 5n pixels high, drawn selected or not.
class COwner : public CProbeWnd
{
public:
    COwner() : CProbeWnd({WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM, WM_COMMAND}) {}
    std::vector<ULONG_PTR> m_deleted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            item->itemHeight = static_cast<UINT>(10 + 5 * item->itemData);
            break;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            item->hDC->FillSolidRect(item->rcItem, (item->itemState & ODS_SELECTED) ? SELECTED : NORMAL);
            break;
        }
        case WM_DELETEITEM:
            m_deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
            break;
        default:
            break;
        }
        return CProbeWnd::WindowProc(message, wParam, lParam);
    }
};

// A list that measures and draws its items itself (the reflected path).
class CSelfDrawnList : public CListBox
{
public:
    int m_drawn = 0;
    void MeasureItem(MEASUREITEMSTRUCT* item) override { item->itemHeight = 22; }
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        ++m_drawn;
        item->hDC->FillSolidRect(item->rcItem, RGB(0, 0, 200));
    }
};

class CListBoxTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_owner.CreateTop(100, 100, 300, 300));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        CGuiTest::TearDown();
    }
    COwner m_owner;
};

TEST_F(CListBoxTest, OwnerDrawnRowsAreMeasuredDrawnAndHitTested)
{
    CListBox list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, CRect(10, 10, 210, 110), &m_owner, 5));
    for (ULONG_PTR data : {1u, 2u, 3u}) {
        list.AddItem(data);
    }
    EXPECT_EQ(m_owner.Count(WM_MEASUREITEM), 3);
    EXPECT_EQ(list.GetItemData(2), 3u);
    // Heights 15, 20, 25.
    struct HitCase
    {
        CPoint point;
        int index;
        BOOL outside;
    };
    for (const HitCase& c : {HitCase{{5, 0}, 0, FALSE}, HitCase{{5, 16}, 1, FALSE}, HitCase{{5, 59}, 2, FALSE},
                             HitCase{{5, 61}, 2, TRUE}, HitCase{{250, 5}, 0, TRUE}}) {
        BOOL outside = -1;
        EXPECT_EQ(list.ItemFromPoint(c.point, outside), c.index) << c.point.y;
        EXPECT_EQ(outside, c.outside) << c.point.y;
    }
    CRect rect;
    ASSERT_EQ(list.GetItemRect(1, &rect), 1);
    EXPECT_EQ(rect, CRect(0, 15, 200, 35));
    EXPECT_EQ(list.GetItemRect(9, &rect), LB_ERR);

    MousePress(list, ScreenPoint(list, 20, 40));
    MouseRelease(list, ScreenPoint(list, 20, 40));
    EXPECT_EQ(list.GetCurSel(), 2);
    ASSERT_EQ(m_owner.Count(WM_COMMAND), 1);
    EXPECT_EQ(HIWORD(m_owner.Last(WM_COMMAND)->wParam), static_cast<int>(LBN_SELCHANGE));
    list.UpdateWindow();
    const QImage& surface = list.GetSurface();
    EXPECT_EQ(surface.pixelColor(5, 40), QColor(166, 175, 201));
    EXPECT_EQ(surface.pixelColor(5, 20), QColor(255, 255, 255));

    list.ResetContent();
    EXPECT_EQ(m_owner.m_deleted, (std::vector<ULONG_PTR>{1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 0);
    list.DestroyWindow();
}

TEST_F(CListBoxTest, TheListsOwnDrawItemAndMeasureItemComeFirst)
{
    CSelfDrawnList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, CRect(0, 0, 100, 100),
                            &m_owner, 6));
    list.AddString("one");
    list.AddString("two");
    m_owner.Clear();
    list.Invalidate();
    list.UpdateWindow();
    EXPECT_EQ(list.GetItemHeight(1), 22);
    EXPECT_EQ(list.m_drawn, 2);
    EXPECT_EQ(m_owner.Count(WM_MEASUREITEM) + m_owner.Count(WM_DRAWITEM), 0);
    std::string text;
    EXPECT_EQ(list.GetText(1, text), 3);
    EXPECT_EQ(text, "two");
    // WM_PAINT with a DC in wParam paints into that DC.
    CBitmap bitmap;
    bitmap.CreateBitmap(100, 100);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&bitmap);
    list.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(&memory), 0);
    EXPECT_EQ(bitmap.Image().pixelColor(5, 30), QColor(0, 0, 200));
    list.DestroyWindow();
}

TEST_F(CListBoxTest, TheWheelScrollsThreeRowsAndTheScrollStateFollows)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(0, 0, 100, 75), &m_owner, 7));
    for (ULONG_PTR i = 0; i < 10; ++i) {
        list.AddItem(1); // 15 px rows: five are visible
    }
    struct Case
    {
        int delta;
        int top;
    };
    for (const Case& c : {Case{-120, 3}, Case{-120, 5}, Case{-120, 5}, Case{240, 0}}) {
        const QPoint at = ScreenPoint(list, 10, 10);
        QWheelEvent wheel(QPointF(10, 10), QPointF(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.GetWidget(), &wheel);
        EXPECT_EQ(list.GetTopIndex(), c.top) << c.delta;
        SCROLLINFO info;
        ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &info));
        EXPECT_EQ(info.nPos, c.top);
        EXPECT_EQ(info.nMax, 9);
        EXPECT_EQ(info.nPage, 5u);
    }
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 4), 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 4);
    CRect rect;
    list.GetItemRect(4, &rect);
    EXPECT_EQ(rect.top, 0);
    list.DestroyWindow();
}

} // namespace
