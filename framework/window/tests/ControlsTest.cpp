// Radio buttons and their groups, bitmap statics and cursors (standard
// resize shapes and cursors made from pictures).
#include "framework/window/Button.h"
#include "framework/window/Cursor.h"
#include "framework/window/Static.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "tests/support/TempTree.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

constexpr UINT FIRST_RADIO = 1002;

class CControlsTest : public CGuiTest
{
protected:
    void TearDown() override
    {
        m_controls.clear();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }

    template <typename Control>
    Control& Add(const std::string& text, DWORD style, const CRect& rect, UINT id)
    {
        auto control = std::make_unique<Control>();
        EXPECT_TRUE(control->Create(text, WS_CHILD | WS_VISIBLE | style, rect, &m_parent, id));
        Control& made = *control;
        m_controls.push_back(std::move(control));
        return made;
    }

    // Clicks a point of a control's client area.
    void Click(CWnd& control, int x, int y)
    {
        const QPoint point = ScreenPoint(control, x, y);
        MouseMove(m_parent, point);
        MousePress(m_parent, point);
        MouseRelease(m_parent, point);
    }

    std::vector<UINT> Checked(const std::vector<UINT>& ids) const
    {
        std::vector<UINT> checked;
        for (UINT id : ids) {
            if (m_parent.IsDlgButtonChecked(id) == BST_CHECKED) {
                checked.push_back(id);
            }
        }
        return checked;
    }

    CProbeWnd m_parent{{WM_COMMAND, WM_LBUTTONUP}};
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

TEST_F(CControlsTest, AClickedRadioButtonChecksItselfAndClearsOnlyItsGroup)
{
    ASSERT_TRUE(m_parent.CreateTop(50, 50, 300, 200));
    // Two groups: 1002-1004 (a push button between them belongs to none of
    // its radios' business), and 1010-1011.
    Add<CButton>("FullScreen", BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 10, 120, 30), FIRST_RADIO);
    Add<CButton>("Window", BS_AUTORADIOBUTTON, CRect(10, 40, 120, 60), FIRST_RADIO + 1);
    Add<CButton>("Apply", BS_PUSHBUTTON, CRect(150, 10, 220, 30), 1001);
    Add<CButton>("FixedRegion", BS_AUTORADIOBUTTON, CRect(10, 70, 120, 90), FIRST_RADIO + 2);
    CButton& other = Add<CButton>("Other", BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 110, 120, 130), 1010);
    Add<CButton>("Another", BS_AUTORADIOBUTTON, CRect(10, 140, 120, 160), 1011);
    const std::vector<UINT> all = {1002, 1003, 1004, 1010, 1011};

    m_parent.CheckRadioButton(1002, 1004, 1004);
    other.SetCheck(BST_CHECKED);
    EXPECT_EQ(Checked(all), (std::vector<UINT>{1004, 1010}));

    Click(*m_controls[1], 5, 10);
    EXPECT_EQ(Checked(all), (std::vector<UINT>{1003, 1010})) << "the click changes its own group only";
    const auto command = m_parent.Last(WM_COMMAND);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->wParam, MAKEWPARAM(1003, BN_CLICKED));
    EXPECT_EQ(command->lParam, reinterpret_cast<LPARAM>(m_controls[1]->m_hWnd));

    Click(*m_controls[5], 5, 10);
    EXPECT_EQ(Checked(all), (std::vector<UINT>{1003, 1011}));

    // A click on a checked one keeps it checked and still notifies.
    m_parent.Clear();
    Click(*m_controls[1], 5, 10);
    EXPECT_EQ(Checked(all), (std::vector<UINT>{1003, 1011}));
    EXPECT_EQ(m_parent.Count(WM_COMMAND), 1);

    // A plain radio button (not automatic) only notifies; its owner checks it.
    CButton& manual = Add<CButton>("Manual", BS_RADIOBUTTON | WS_GROUP, CRect(150, 110, 260, 130), 1020);
    m_parent.Clear();
    Click(manual, 5, 10);
    EXPECT_EQ(m_parent.IsDlgButtonChecked(1020), BST_UNCHECKED);
    EXPECT_EQ(m_parent.Count(WM_COMMAND), 1);
    m_parent.CheckDlgButton(1020, BST_CHECKED);
    EXPECT_EQ(manual.GetCheck(), 1);
    EXPECT_EQ(m_parent.IsDlgButtonChecked(4711), 0u) << "no such button";
}

TEST_F(CControlsTest, ACheckedRadioButtonShowsItsDot)
{
    ASSERT_TRUE(m_parent.CreateTop(50, 50, 200, 60));
    CButton& radio = Add<CButton>("", BS_AUTORADIOBUTTON | WS_GROUP, CRect(0, 0, 40, 20), FIRST_RADIO);
    // The circle is 13 px at the left, centred; its dot sits at (6, 10).
    const auto dot = [&radio] { return radio.RenderWindow().pixelColor(6, 10); };
    radio.UpdateWindow();
    const QColor unchecked = dot();
    radio.SetCheck(BST_CHECKED);
    radio.UpdateWindow();
    EXPECT_NE(dot(), unchecked);
    EXPECT_LT(dot().lightness(), 100);
}

TEST_F(CControlsTest, ABitmapStaticPaintsItsPictureAtItsSizeAndKeepsItsOwnCopy)
{
    ASSERT_TRUE(m_parent.CreateTop(50, 50, 200, 100));
    CStatic& picture = Add<CStatic>("", SS_BITMAP, CRect(10, 10, 60, 50), 1005);
    CStatic& text = Add<CStatic>("", SS_LEFT, CRect(100, 10, 150, 50), 1006);
    auto red = std::make_unique<CBitmap>();
    ASSERT_TRUE(red->CreateBitmap(12, 7));
    red->Image().fill(QColor(255, 0, 0));
    CBitmap blue;
    ASSERT_TRUE(blue.CreateBitmap(5, 5));
    blue.Image().fill(QColor(0, 0, 255));

    EXPECT_EQ(picture.SetBitmap(red.get()), nullptr);
    EXPECT_EQ(picture.SendMessage(STM_GETIMAGE, IMAGE_BITMAP), reinterpret_cast<LRESULT>(red.get()));
    red.reset(); // the static keeps the pixels
    picture.UpdateWindow();
    QImage shown = picture.RenderWindow();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(11, 6), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(12, 6), QColor(255, 0, 0)) << "painted at the bitmap's size, not stretched";
    EXPECT_NE(shown.pixelColor(11, 7), QColor(255, 0, 0));

    EXPECT_NE(picture.SetBitmap(&blue), nullptr) << "the one set before comes back";
    picture.UpdateWindow();
    shown = picture.RenderWindow();
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(0, 0, 255));
    EXPECT_NE(shown.pixelColor(6, 6), QColor(255, 0, 0));

    EXPECT_EQ(text.SetBitmap(&blue), nullptr);
    text.UpdateWindow();
    EXPECT_NE(text.RenderWindow().pixelColor(2, 2), QColor(0, 0, 255)) << "only SS_BITMAP shows a picture";
}

TEST_F(CControlsTest, ABitmapStaticTakesTheMouseOnlyWithNotify)
{
    ASSERT_TRUE(m_parent.CreateTop(50, 50, 200, 100));
    CStatic& plain = Add<CStatic>("", SS_BITMAP, CRect(10, 10, 40, 40), 1005);
    CStatic& notifying = Add<CStatic>("", SS_BITMAP | SS_NOTIFY, CRect(100, 10, 130, 40), 1006);

    Click(plain, 5, 5);
    EXPECT_EQ(m_parent.Count(WM_LBUTTONUP), 1) << "the parent gets the click";
    EXPECT_EQ(m_parent.Count(WM_COMMAND), 0);

    m_parent.Clear();
    Click(notifying, 5, 5);
    EXPECT_EQ(m_parent.Count(WM_LBUTTONUP), 0);
    const auto command = m_parent.Last(WM_COMMAND);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->wParam, MAKEWPARAM(1006, STN_CLICKED));
}

TEST_F(CControlsTest, SetCursorGivesTheResizeShapesAndPictureCursorsAlsoUnderCapture)
{
    ASSERT_TRUE(m_parent.CreateTop(50, 50, 300, 100));
    CProbeWnd left;
    CProbeWnd right;
    ASSERT_TRUE(left.CreateChild(m_parent, 0, 0, 100, 100, 1));
    ASSERT_TRUE(right.CreateChild(m_parent, 150, 0, 100, 100, 2));
    // The handler sets the cursor for every move, as windows do.
    HCURSOR wanted = nullptr;
    left.m_handler = [&wanted](CProbeWnd&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_SETCURSOR)
            return std::nullopt;
        ::SetCursor(wanted);
        return TRUE;
    };

    struct Case
    {
        int id;
        Qt::CursorShape shape;
    };
    const Case cases[] = {{IDC_SIZENWSE, Qt::SizeFDiagCursor},
                          {IDC_SIZENESW, Qt::SizeBDiagCursor},
                          {IDC_SIZEWE, Qt::SizeHorCursor},
                          {IDC_SIZENS, Qt::SizeVerCursor},
                          {IDC_ARROW, Qt::ArrowCursor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        wanted = LoadCursor(nullptr, c.id);
        MouseMove(m_parent, ScreenPoint(left, 10 + c.id % 7, 10));
        EXPECT_EQ(left.GetWidget()->cursor().shape(), c.shape);
    }

    CTempTree tree;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 0, 200));
    const std::string path = tree.PathOf("picker.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    EXPECT_EQ(CreateCursorFromFile(path, 32, 4), nullptr) << "a hot spot outside the picture";
    EXPECT_EQ(CreateCursorFromFile(tree.PathOf("missing.png"), 0, 0), nullptr);
    const HCURSOR picture = CreateCursorFromFile(path, 15, 30);
    ASSERT_NE(picture, nullptr);

    // The left window holds the capture while the pointer was last over the
    // right one: the cursor goes to the capturing window.
    MouseMove(m_parent, ScreenPoint(right, 10, 10));
    left.SetCapture();
    ::SetCursor(picture);
    const QCursor shown = left.GetWidget()->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(15, 30));
    EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
    EXPECT_NE(right.GetWidget()->cursor().shape(), Qt::BitmapCursor);
    CWnd::ReleaseCapture();

    EXPECT_TRUE(DestroyCursor(picture));
    EXPECT_FALSE(DestroyCursor(picture));
    ::SetCursor(picture);
    EXPECT_EQ(CursorForHandle(picture).shape(), Qt::ArrowCursor) << "a destroyed cursor is the arrow";
    right.DestroyWindow();
    left.DestroyWindow();
}

} // namespace

namespace {

TEST_F(CControlsTest, ACaptionDragEndsWithExitSizeMove)
{
    CProbeWnd top({WM_EXITSIZEMOVE, WM_MOVE});
    top.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCHITTEST)
            return HTCAPTION;
        return std::nullopt;
    };
    ASSERT_TRUE(top.CreateTop(100, 100, 80, 40));
    MousePress(top, QPoint(110, 110));
    MouseMove(top, QPoint(130, 115), Qt::LeftButton);
    EXPECT_EQ(top.Count(WM_EXITSIZEMOVE), 0) << "not while the drag goes on";
    EXPECT_GE(top.Count(WM_MOVE), 1);
    MouseRelease(top, QPoint(130, 115));
    EXPECT_EQ(top.Count(WM_EXITSIZEMOVE), 1);
    CRect rect;
    top.GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(120, 105));
    top.DestroyWindow();
}

} // namespace
