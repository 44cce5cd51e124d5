#include "framework/window/ProgressCtrl.h"
#include "framework/window/Dialog.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

namespace {

class CProgressCtrlTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 300, 100));
        ASSERT_TRUE(m_progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &m_parent, 7));
    }
    void TearDown() override
    {
        m_progress.DestroyWindow();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }
    std::pair<int, int> Range() const
    {
        int lower = -1;
        int upper = -1;
        m_progress.GetRange(lower, upper);
        return {lower, upper};
    }
    CProbeWnd m_parent;
    CProgressCtrl m_progress;
};

TEST_F(CProgressCtrlTest, RangeAndPositionRoundTripThroughTheMessages)
{
    EXPECT_EQ(Range(), std::make_pair(0, 100));
    EXPECT_EQ(m_progress.GetPos(), 0);

    m_progress.SetRange(0, 76);
    EXPECT_EQ(Range(), std::make_pair(0, 76));
    EXPECT_EQ(m_progress.SetPos(40), 0) << "SetPos answers the previous position";
    EXPECT_EQ(m_progress.GetPos(), 40);

    // The 16-bit form keeps its signs; the 32-bit form takes any int.
    EXPECT_EQ(m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(-20, 20)), MAKELPARAM(0, 76));
    EXPECT_EQ(Range(), std::make_pair(-20, 20));
    m_progress.SetRange32(-100000, 100000);
    EXPECT_EQ(Range(), std::make_pair(-100000, 100000));
    PBRANGE range;
    EXPECT_EQ(m_progress.SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 100000);
    EXPECT_EQ(m_progress.SendMessage(PBM_GETRANGE, TRUE, 0), -100000);
    EXPECT_EQ(range.iLow, -100000);
    EXPECT_EQ(range.iHigh, 100000);

    EXPECT_EQ(m_progress.OffsetPos(-50), 20);
    EXPECT_EQ(m_progress.GetPos(), -30);
}

TEST_F(CProgressCtrlTest, ThePositionIsClampedToTheRange)
{
    m_progress.SetRange(10, 76);
    EXPECT_EQ(m_progress.GetPos(), 10) << "a new range takes the position along";
    struct SCase
    {
        int requested;
        int kept;
    };
    const SCase cases[] = {{50, 50}, {77, 76}, {1000, 76}, {9, 10}, {-5, 10}, {76, 76}, {10, 10}};
    for (const SCase& c : cases) {
        m_progress.SetPos(c.requested);
        EXPECT_EQ(m_progress.GetPos(), c.kept) << c.requested;
    }
    m_progress.SetPos(70);
    m_progress.SetRange(0, 50);
    EXPECT_EQ(m_progress.GetPos(), 50);
    m_progress.OffsetPos(10);
    EXPECT_EQ(m_progress.GetPos(), 50);
}

TEST_F(CProgressCtrlTest, AnUpperBoundNotAboveTheLowerOneIsKeptAsGiven)
{
    for (const auto& [lower, upper] : {std::make_pair(30, 30), std::make_pair(50, 20)}) {
        m_progress.SetRange(static_cast<short>(lower), static_cast<short>(upper));
        EXPECT_EQ(Range(), std::make_pair(lower, upper));
        m_progress.SetPos(40);
        EXPECT_EQ(m_progress.GetPos(), lower) << lower << ".." << upper;
    }
}

TEST_F(CProgressCtrlTest, ItPaintsOnlyItsBackground)
{
    m_progress.SetRange(0, 10);
    m_progress.SetPos(10);
    m_progress.UpdateWindow();
    const QImage surface = m_progress.GetSurface();
    ASSERT_EQ(surface.size(), QSize(200, 20));
    const QRgb background = surface.pixel(0, 0);
    EXPECT_EQ(qAlpha(background), 255);
    for (int x = 0; x < surface.width(); x += 7) {
        EXPECT_EQ(surface.pixel(x, 10), background) << x;
    }
}

// A dialog template's progress control can be taken over by a subclass, as
// the main dialog binds its level meter.
TEST_F(CProgressCtrlTest, ATemplateProgressControlIsAProgressControl)
{
    constexpr UINT TEMPLATE_ID = 9301;
    CDialogTemplate withMeter;
    withMeter.widthDlu = 200;
    withMeter.heightDlu = 80;
    DialogControlTemplate meter;
    meter.className = "msctls_progress32";
    meter.id = 1024;
    meter.rectDlu = CRect(10, 10, 110, 20);
    withMeter.controls.push_back(meter);
    CDialogTemplate::Register(TEMPLATE_ID, withMeter);

    CDialog dialog(TEMPLATE_ID);
    ASSERT_TRUE(dialog.Create(TEMPLATE_ID));
    CProgressCtrl bound;
    ASSERT_TRUE(bound.SubclassDlgItem(1024, &dialog));
    bound.SetRange(0, 76);
    bound.SetPos(80);
    EXPECT_EQ(bound.GetPos(), 76) << "the template's control keeps the range";
    bound.UnsubclassWindow();
    dialog.DestroyWindow();
}

} // namespace
