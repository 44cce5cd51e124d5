#include "skin/RecordButtonDlg.h"
#include "skin/tests/SkinTestPictures.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

namespace {

constexpr UINT WM_SHOW_COURSE_SETTING = WM_USER + 4;
const QColor BUTTON_RED(CSkinTestPictures::Colour("start.png"));

class CRecordButtonDlgTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_owner.CreateTop(100, 100, 500, 400));
        m_button = std::make_unique<CRecordButtonDlg>(&m_owner);
        ASSERT_TRUE(m_button->Create(&m_owner));
    }
    void TearDown() override
    {
        m_button.reset();
        m_owner.DestroyWindow();
        CGuiTest::TearDown();
    }
    // Where the owner puts it: 96 x 96 at (200, 150) on the screen.
    void Place()
    {
        m_button->SetWindowPos(nullptr, 200, 150, 96, 96, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_button->UpdateWindow();
    }
    QPoint At(int x, int y) const { return QPoint(200 + x, 150 + y); }

    CSkinTestPictures m_pictures;
    CProbeWnd m_owner{{WM_SHOW_COURSE_SETTING, WM_LBUTTONDOWN}};
    std::unique_ptr<CRecordButtonDlg> m_button;
};

TEST_F(CRecordButtonDlgTest, StartsOutOfSightAsAHalfTransparentToolWindowOfItsOwner)
{
    CRect window;
    m_button->GetWindowRect(&window);
    EXPECT_EQ(window, CRect(-100, -100, -4, -4));
    EXPECT_FALSE(m_button->IsWindowVisible());
    EXPECT_EQ(m_button->GetOwner(), &m_owner);
    EXPECT_EQ(m_button->GetExStyle() & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    EXPECT_EQ(m_button->GetLayeredAlpha(), CRecordButtonDlg::NORMAL_ALPHA);
    EXPECT_EQ(m_button->GetSurface().pixelColor(48, 48), BUTTON_RED) << "the surface is start.png";
}

TEST_F(CRecordButtonDlgTest, ItsShapeIsTheEllipseAroundItsClientArea)
{
    Place();
    struct SProbe
    {
        int x, y;
        bool onButton;
    };
    // The ellipse (-1, -1)-(98, 98): centre 48.5, radius 49.5.
    const SProbe probes[] = {
        {48, 48, true},  {48, 0, true},   {0, 48, true},   {95, 48, true}, {48, 95, true},
        {17, 17, true},  {78, 78, true},  {0, 0, false},   {95, 0, false}, {0, 95, false},
        {95, 95, false}, {10, 10, false}, {85, 85, false}, {4, 90, false}, {90, 4, false},
    };
    for (const SProbe& p : probes) {
        const HWND hit = WindowFromPoint({At(p.x, p.y).x(), At(p.x, p.y).y()});
        EXPECT_EQ(hit == m_button->m_hWnd, p.onButton) << p.x << "," << p.y;
    }
    // A press on a corner of the square reaches the window below.
    MousePress(m_owner, At(1, 1));
    MouseRelease(m_owner, At(1, 1));
    EXPECT_EQ(m_owner.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(m_owner.Count(WM_SHOW_COURSE_SETTING), 0);
}

TEST_F(CRecordButtonDlgTest, HoveringMakesItOpaqueAndLeavingMakesItHalfTransparentAgain)
{
    Place();
    EXPECT_EQ(m_button->GetLayeredAlpha(), 200);
    MouseMove(*m_button, At(48, 48));
    EXPECT_TRUE(PumpUntil([&] { return m_button->GetLayeredAlpha() == 255; })) << int(m_button->GetLayeredAlpha());
    EXPECT_TRUE(m_button->IsHovered());
    MouseMove(*m_button, At(50, 50));
    EXPECT_EQ(m_button->GetLayeredAlpha(), 255);
    MouseMove(m_owner, At(-60, -30));
    EXPECT_TRUE(PumpUntil([&] { return m_button->GetLayeredAlpha() == 200; })) << int(m_button->GetLayeredAlpha());
    EXPECT_FALSE(m_button->IsHovered());
    EXPECT_EQ(m_button->GetSurface().pixelColor(48, 48), BUTTON_RED) << "the picture stays across repaints";
}

TEST_F(CRecordButtonDlgTest, AClickSendsTheOwnersMessageBeforeTheButtonIsDone)
{
    m_button->SetNotify(WM_SHOW_COURSE_SETTING, 0, 0);
    Place();
    bool duringButtonUp = false;
    m_owner.m_handler = [&](CProbeWnd&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SHOW_COURSE_SETTING) {
            duringButtonUp = m_button->CurrentMessage().message == WM_LBUTTONUP;
        }
        return std::nullopt;
    };
    MouseMove(*m_button, At(48, 48));
    MousePress(*m_button, At(48, 48));
    EXPECT_EQ(m_owner.Count(WM_SHOW_COURSE_SETTING), 0) << "a press alone sends nothing";
    MouseRelease(*m_button, At(48, 48));
    ASSERT_EQ(m_owner.Count(WM_SHOW_COURSE_SETTING), 1);
    EXPECT_TRUE(duringButtonUp) << "the message was sent from inside the button's WM_LBUTTONUP";
    const auto received = m_owner.Last(WM_SHOW_COURSE_SETTING);
    EXPECT_EQ(received->wParam, 0u);
    EXPECT_EQ(received->lParam, 0);
}

TEST_F(CRecordButtonDlgTest, AMissingPictureLeavesAWorkingButtonInItsPlace)
{
    CSkinTestPictures empty(CSkinTestPictures::EContents::Empty);
    CRecordButtonDlg bare(&m_owner);
    ASSERT_TRUE(bare.Create(&m_owner));
    CRect window;
    bare.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(96, 96));
    EXPECT_EQ(bare.GetLayeredAlpha(), 200);
    bare.DestroyWindow();
}

} // namespace
