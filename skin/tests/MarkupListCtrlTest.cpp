#include "skin/MarkupListCtrl.h"
#include "skin/ListItemData.h"
#include "skin/ListScrollGeometry.h"
#include "skin/SkinMessages.h"
#include "skin/tests/SkinTestPictures.h"

#include "framework/gfx/Font.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"
#include "markup/Markup.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int LIST_WIDTH = 300;
constexpr int LIST_HEIGHT = 400;
constexpr int ROW_HEIGHT = 40;
const QColor THUMB(200, 0, 120);
const QColor PREV(0, 0, 220);
const QColor PREV_DARK(120, 120, 220);
const QColor NEXT(0, 160, 0);
const QColor NEXT_DARK(120, 200, 120);
const QRgb WHITE = qRgb(255, 255, 255);

// A row: a red square at its left under a text, Height high.
std::string Row(int number, int height = ROW_HEIGHT)
{
    return "<StackPanel Orientation='Horizontal' Height='" + std::to_string(height) +
           "'><Rectangle Width='10' Height='10' Fill='#ff0000'/><TextBlock Text='第" + std::to_string(number) +
           "课'/></StackPanel>";
}

// A list that counts its page turns and keeps the scroll messages it gets.
class CCountingList : public CMarkupListCtrl
{
public:
    void PrevPage() override { ++m_prev; }
    void NextPage() override { ++m_next; }

    int m_prev = 0;
    int m_next = 0;
    std::vector<WPARAM> m_vscroll;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL) {
            m_vscroll.push_back(wParam);
        }
        return CMarkupListCtrl::WindowProc(message, wParam, lParam);
    }
};

QLineEdit* LineEditOf(CWnd& edit)
{
    return qobject_cast<QLineEdit*>(edit.GetWidget()->focusProxy());
}

class CMarkupListCtrlTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_pictures.Write("scrollbar/scroll.png", 6, 20, THUMB);
        m_pictures.Write("scrollbar/02bdgl_ksxzBtn2_24_20.png", 24, 20, PREV);
        m_pictures.Write("scrollbar/02bdgl_ksxzBtnDark2_24_20.png", 24, 20, PREV_DARK);
        m_pictures.Write("scrollbar/02bdgl_ksxzBtn_24_20.png", 24, 20, NEXT);
        m_pictures.Write("scrollbar/02bdgl_ksxzBtnDark_24_20.png", 24, 20, NEXT_DARK);
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 500, 500));
    }
    void TearDown() override
    {
        m_list.reset();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }

    CCountingList& MakeList(int rows, int pages = 0)
    {
        m_list = std::make_unique<CCountingList>();
        EXPECT_TRUE(m_list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                                   CRect(20, 20, 20 + LIST_WIDTH, 20 + LIST_HEIGHT), &m_parent, 300));
        for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(m_list->AddMarkupItem(Row(i + 1)), i);
        }
        m_list->SetRowsPerPage(10);
        m_list->SetPageCount(pages);
        m_list->UpdateWindow();
        return *m_list;
    }
    // The whole window as drawn (the frame strips included).
    QImage Surface() const
    {
        m_list->UpdateWindow();
        return m_list->GetSurface().convertToFormat(QImage::Format_RGB32);
    }
    CRect ClientRect() const
    {
        CRect client;
        m_list->GetClientRect(&client);
        return client;
    }
    // A point of the window (not the client area) in screen coordinates.
    QPoint WindowPoint(int x, int y) const
    {
        CRect window;
        m_list->GetWindowRect(&window);
        return QPoint(window.left + x, window.top + y);
    }
    // The thumb's top and bottom rows in the bar strip, from the pixels.
    std::optional<std::pair<int, int>> ThumbRows() const
    {
        const QImage image = Surface();
        std::optional<std::pair<int, int>> rows;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(LIST_WIDTH - 4, y) == THUMB.rgb()) {
                rows = std::make_pair(rows ? rows->first : y, y);
            }
        }
        return rows;
    }
    void Press(const QPoint& screen)
    {
        MousePress(*m_list, screen);
        MouseRelease(*m_list, screen);
    }

    CSkinTestPictures m_pictures;
    CProbeWnd m_parent{{WM_LIST_SCROLLED}};
    std::unique_ptr<CCountingList> m_list;
};

TEST_F(CMarkupListCtrlTest, RowsAreFilledBySelectionUnderTheirMarkup)
{
    CCountingList& list = MakeList(3);
    list.SetCurSel(1);
    const QImage image = Surface();
    EXPECT_EQ(image.pixel(3, ROW_HEIGHT / 2), qRgb(255, 0, 0)) << "the row's markup";
    EXPECT_EQ(image.pixel(200, 20), WHITE) << "an unselected row";
    EXPECT_EQ(image.pixel(3, ROW_HEIGHT + ROW_HEIGHT / 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(200, ROW_HEIGHT + 20), qRgb(166, 175, 201)) << "the selected row";
    EXPECT_EQ(image.pixel(200, 2 * ROW_HEIGHT + 20), WHITE);
}

TEST_F(CMarkupListCtrlTest, ResizingMeasuresEveryRowAgain)
{
    CCountingList& list = MakeList(3);
    ASSERT_EQ(list.GetItemHeight(1), ROW_HEIGHT);
    markup::SetHeight(list.GetItemRecord(1)->m_element, 88);
    list.MoveWindow(20, 20, LIST_WIDTH, LIST_HEIGHT + 10);
    EXPECT_EQ(list.GetItemHeight(1), 88);
    EXPECT_EQ(list.GetItemHeight(0), ROW_HEIGHT);
}

// A picture or a text changed in a row's tree after the row was measured
// shows at its own size at the next paint, without a resize.
TEST_F(CMarkupListCtrlTest, TreesChangedAfterInsertionAreLaidOutAgainWhenPainted)
{
    const std::string small = m_pictures.Write("row/small.png", 10, 10, qRgb(0, 200, 0));
    const std::string large = m_pictures.Write("row/large.png", 30, 30, qRgb(0, 0, 220));
    CCountingList& list = MakeList(0);
    ASSERT_EQ(list.AddMarkupItem("<StackPanel Orientation='Horizontal' Height='" + std::to_string(ROW_HEIGHT) +
                                 "'><Image VerticalAlignment='Top' Source='" + small +
                                 "'/><TextBlock Text='a'/></StackPanel>"),
              0);
    ASSERT_EQ(Surface().pixel(5, 5), qRgb(0, 200, 0));
    CMarkupElement* row = list.GetItemRecord(0)->m_element;
    markup::SetSource(markup::VisualChild(row, 0), large);
    list.Invalidate();
    const QImage image = Surface();
    EXPECT_EQ(image.pixel(25, 25), qRgb(0, 0, 220)) << "the new picture at its own size";
    EXPECT_EQ(list.GetItemHeight(0), ROW_HEIGHT) << "the row keeps its height";
}

TEST_F(CMarkupListCtrlTest, TheFrameKeepsAThinBarAndWithPagesAPagingStrip)
{
    for (const int pages : {0, 1, 2}) {
        SCOPED_TRACE(pages);
        CCountingList& list = MakeList(30, pages);
        EXPECT_EQ(ClientRect(), CRect(0, 0, LIST_WIDTH - 8, LIST_HEIGHT - (pages >= 2 ? 20 : 0)));
        EXPECT_FALSE(list.PageEdit().IsWindowVisible());
    }
    // The page count crossing one changes the client area at once.
    m_list->SetPageCount(1);
    EXPECT_EQ(ClientRect().Height(), LIST_HEIGHT);
    m_list->SetPageCount(3);
    EXPECT_EQ(ClientRect().Height(), LIST_HEIGHT - 20);
}

TEST_F(CMarkupListCtrlTest, TheBarShowsOnlyWhenRowsDoNotFit)
{
    MakeList(10);
    const QImage fits = Surface();
    for (int y = 0; y < LIST_HEIGHT; ++y) {
        for (int x = LIST_WIDTH - 8; x < LIST_WIDTH; ++x) {
            ASSERT_EQ(fits.pixel(x, y), WHITE) << x << "," << y;
        }
    }
    MakeList(40);
    const auto thumb = ThumbRows();
    ASSERT_TRUE(thumb);
    // Ten rows of forty are visible: the thumb is a quarter of the track, at the top.
    EXPECT_EQ(thumb->first, 0);
    EXPECT_EQ(thumb->second, 99);
    EXPECT_EQ(Surface().pixel(LIST_WIDTH - 4, 200), qRgb(245, 245, 245)) << "the track";
    m_list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
    const auto bottom = ThumbRows();
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->second, LIST_HEIGHT - 1) << "at the last position the thumb ends at the bottom";
}

TEST_F(CMarkupListCtrlTest, ThumbDragsStopAtTheEndsAndPostTheClampedPosition)
{
    CCountingList& list = MakeList(40);
    const int x = LIST_WIDTH - 4;
    // A press on the track below the thumb neither drags nor scrolls.
    Press(WindowPoint(x, 300));
    MouseMove(list, WindowPoint(x, 350), Qt::LeftButton);
    PumpFor(20);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_TRUE(list.m_vscroll.empty());
    EXPECT_EQ(list.GetTopIndex(), 0);

    MousePress(list, WindowPoint(x, 50));
    ASSERT_TRUE(list.IsDragging());
    MouseMove(list, WindowPoint(x, 100), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return list.m_vscroll.size() == 1; }));
    // 50 pixels of the 300 the thumb can travel: (40 + 1 - 10) x 50 / 300 rows.
    EXPECT_EQ(list.m_vscroll.back(), MAKEWPARAM(SB_THUMBTRACK, 5));
    EXPECT_EQ(list.GetTopIndex(), 5);
    MouseMove(list, WindowPoint(x, 1000), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return list.m_vscroll.size() == 2; }));
    EXPECT_EQ(list.m_vscroll.back(), MAKEWPARAM(SB_THUMBTRACK, 39)) << "the range's maximum";
    EXPECT_EQ(ThumbRows(), std::make_pair(300, 399)) << "the thumb stops at the bottom";
    MouseMove(list, WindowPoint(x, -1000), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return list.m_vscroll.size() == 3; }));
    EXPECT_EQ(list.m_vscroll.back(), MAKEWPARAM(SB_THUMBTRACK, 0));
    EXPECT_EQ(ThumbRows(), std::make_pair(0, 99)) << "and at the top";
    MouseRelease(list, WindowPoint(x, -1000));
    EXPECT_FALSE(list.IsDragging());
}

TEST_F(CMarkupListCtrlTest, NoBarNoDragNoScrollWhereTheArithmeticWouldDivideByZero)
{
    struct Case
    {
        const char* name;
        int track;
        int itemHeight;
        int count;
    };
    for (const Case& c :
         {Case{"item height 0", 400, 0, 20}, Case{"no rows", 400, 40, 0}, Case{"every row fits", 400, 40, 10},
          Case{"fewer rows than fit", 400, 40, 3}, Case{"no track", 0, 40, 20}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CListScrollGeometry::Thumb(c.track, c.itemHeight, c.count, 0));
        EXPECT_FALSE(CListScrollGeometry::DragPosition(0, 10, c.track, c.itemHeight, c.count, c.track, 0, 10));
    }
    EXPECT_FALSE(CListScrollGeometry::DragPosition(0, 10, 400, 40, 11, 400, 0, 10)) << "the thumb fills the track";
    EXPECT_FALSE(CListScrollGeometry::DragPosition(0, 10, 400, 40, 11, 401, 0, 10));

    // A list whose rows exactly fill it: a press on the strip and a drag do nothing.
    CCountingList& list = MakeList(10);
    MousePress(list, WindowPoint(LIST_WIDTH - 4, 200));
    MouseMove(list, WindowPoint(LIST_WIDTH - 4, 300), Qt::LeftButton);
    MouseRelease(list, WindowPoint(LIST_WIDTH - 4, 300));
    PumpFor(20);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_TRUE(list.m_vscroll.empty());
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(CMarkupListCtrlTest, TheWheelTellsTheParentThePositionBeforeScrolling)
{
    CCountingList& list = MakeList(40);
    const LPARAM at = MAKELPARAM(200, 200);
    struct Step
    {
        int delta;
        WPARAM reported;
        int top;
    };
    for (const Step& step : {Step{-120, 0, 3}, Step{-120, 3, 6}, Step{120, 6, 3}}) {
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, step.delta), at);
        EXPECT_EQ(list.GetTopIndex(), step.top);
        ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_LIST_SCROLLED) == 1; }));
        EXPECT_EQ(m_parent.Last(WM_LIST_SCROLLED)->wParam, step.reported);
        EXPECT_EQ(m_parent.Last(WM_LIST_SCROLLED)->lParam, reinterpret_cast<LPARAM>(list.m_hWnd));
        m_parent.Clear();
    }
    // 30 is the last top row.
    list.SetTopIndex(29);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), at);
    EXPECT_EQ(list.GetTopIndex(), 30);
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_LIST_SCROLLED) == 1; }));
    EXPECT_EQ(m_parent.Last(WM_LIST_SCROLLED)->wParam, 29u);
}

TEST_F(CMarkupListCtrlTest, ThePagingStripTurnsAndJumpsPages)
{
    CCountingList& list = MakeList(30, 3);
    list.SetPageCount(2);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    CRect window;
    list.GetWindowRect(&window);
    const CRect prev = list.PrevButtonRect();
    const CRect text = list.PageTextRect();
    const CRect next = list.NextButtonRect();
    CDC measuring;
    CFont font;
    font.CreatePointFont(90, "宋体");
    measuring.SelectObject(&font);
    const int textWidth = measuring.GetTextExtent("1/2 页").cx;
    EXPECT_EQ(prev,
              CRect(window.right - textWidth - 67, window.bottom - 20, window.right - textWidth - 43, window.bottom));
    EXPECT_EQ(text.left, prev.right);
    EXPECT_EQ(text.Width(), textWidth) << "the text 1/2 页";
    EXPECT_EQ(next, CRect(text.right, window.bottom - 20, text.right + 24, window.bottom));
    const QImage image = Surface();
    const auto local = [&](const CRect& r) { return QPoint(r.left - window.left + 12, r.top - window.top + 10); };
    EXPECT_EQ(image.pixel(local(prev)), PREV_DARK.rgb()) << "no previous page on the first";
    EXPECT_EQ(image.pixel(local(next)), NEXT.rgb());
    int green = 0;
    for (int y = text.top - window.top; y < text.bottom - window.top; ++y) {
        for (int x = text.left - window.left; x < text.right - window.left; ++x) {
            const QRgb p = image.pixel(x, y);
            green += qGreen(p) > 180 && qRed(p) < 150 && qBlue(p) < 180 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 10) << "the page text in RGB(34, 234, 112)";

    // Presses on the buttons turn the page the way there is one to turn to.
    const auto centre = [](const CRect& r) { return QPoint(r.CenterPoint().x, r.CenterPoint().y); };
    Press(centre(prev));
    Press(centre(next));
    EXPECT_EQ(list.m_prev, 0);
    EXPECT_EQ(list.m_next, 1);
    list.SetCurrentPage(1);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Press(centre(list.PrevButtonRect()));
    Press(centre(list.NextButtonRect()));
    EXPECT_EQ(list.m_prev, 1);
    EXPECT_EQ(list.m_next, 1);

    // A press on the page text opens the jump box above the strip, the page
    // selected; the press selects no row and scrolls nothing.
    list.SetCurSel(-1);
    Press(centre(list.PageTextRect()));
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetTopIndex(), 0);
    CPageToEdit& box = list.PageEdit();
    ASSERT_TRUE(box.IsWindowVisible());
    EXPECT_TRUE(box.Label().IsWindowVisible());
    CRect label;
    box.Label().GetWindowRect(&label);
    EXPECT_EQ(label.Width(), 80);
    EXPECT_EQ(label.bottom, window.bottom - 20);
    EXPECT_EQ(label.CenterPoint().x, list.PageTextRect().CenterPoint().x);
    EXPECT_EQ(box.GetWindowText(), "2");
    int start = 0;
    int end = 0;
    box.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 1));
    EXPECT_EQ(CWnd::GetFocus(), &box);

    // Typing a page and Enter jumps there: its first row at the top.
    QTest::keyClick(LineEditOf(box), Qt::Key_1);
    QTest::keyClick(LineEditOf(box), Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return list.GetCurrentPage() == 0; }));
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_FALSE(box.IsWindowVisible());
    list.SendMessage(WM_PAGE_JUMP, 1);
    EXPECT_EQ(list.GetCurrentPage(), 1);
    EXPECT_EQ(list.GetTopIndex(), 10);
    list.SendMessage(WM_PAGE_JUMP, 7);
    EXPECT_EQ(list.GetCurrentPage(), 1) << "clamped to the last page";
    list.SendMessage(WM_PAGE_JUMP, static_cast<WPARAM>(-1));
    EXPECT_EQ(list.GetCurrentPage(), 0);
}

} // namespace

namespace {

TEST_F(CMarkupListCtrlTest, LoadsAPngFromTheProgramsResourcesAndNothingElse)
{
    CCountingList& list = MakeList(1);
    // The test program embeds m_03.png (10 x 10) as PNG 131.
    const std::unique_ptr<CImage> image = list.LoadPngResource(131, "PNG");
    ASSERT_NE(image, nullptr);
    const QImage expected(TAVRO_SOURCE_DIR "/resources/Template/Basic/model/images/m_03.png");
    ASSERT_EQ(image->GetWidth(), expected.width());
    ASSERT_EQ(image->GetHeight(), expected.height());
    EXPECT_EQ(image->Image().convertToFormat(QImage::Format_ARGB32).pixel(5, 5),
              expected.convertToFormat(QImage::Format_ARGB32).pixel(5, 5));
    EXPECT_EQ(list.LoadPngResource(132, "PNG"), nullptr);
    EXPECT_EQ(list.LoadPngResource(131, "BMP"), nullptr);
}

} // namespace
