#include "framework/window/NotifyIcon.h"
#include "framework/window/tests/FakeNotifyArea.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT ICON_ID = 134;
constexpr UINT CALLBACK_MESSAGE = WM_USER;

class CNotifyIconTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_owner.CreateTop(0, 0, 100, 100, WS_POPUP)); // hidden, like a tray program's frame
    }
    void TearDown() override
    {
        m_icon.Delete();
        m_owner.DestroyWindow();
        CGuiTest::TearDown();
    }
    NotifyIconData Data(const std::string& tip) const
    {
        NotifyIconData data;
        data.Owner = m_owner.GetSafeHwnd();
        data.Id = ICON_ID;
        data.CallbackMessage = CALLBACK_MESSAGE;
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        data.Icon.SetImage(image);
        data.Tip = tip;
        return data;
    }

    CFakeNotifyArea m_area;
    CProbeWnd m_owner{{CALLBACK_MESSAGE, WM_APP}};
    CNotifyIcon m_icon;
};

TEST_F(CNotifyIconTest, EachClickIsPostedToTheOwnerAsItsCallbackMessage)
{
    ASSERT_TRUE(m_icon.Add(Data("Leafer\n岚桥课件浏览器")));
    EXPECT_TRUE(m_area.m_shown);
    EXPECT_EQ(m_area.m_iconWidth, 16);
    EXPECT_EQ(m_area.m_tip, "Leafer\n岚桥课件浏览器");
    const struct
    {
        ENotifyIconClick click;
        LPARAM message;
    } cases[] = {
        {ENotifyIconClick::RightUp, WM_RBUTTONUP},
        {ENotifyIconClick::LeftUp, WM_LBUTTONUP},
        {ENotifyIconClick::DoubleClick, WM_LBUTTONDBLCLK},
    };
    int x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        m_owner.Clear();
        m_area.Click(c.click, POINT{x, 7});
        EXPECT_EQ(m_owner.Count(CALLBACK_MESSAGE), 0) << "posted, not sent";
        ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(CALLBACK_MESSAGE) == 1; }));
        EXPECT_EQ(m_owner.Last(CALLBACK_MESSAGE)->wParam, ICON_ID);
        EXPECT_EQ(m_owner.Last(CALLBACK_MESSAGE)->lParam, c.message);
        POINT cursor{};
        ASSERT_TRUE(GetCursorPos(&cursor));
        EXPECT_EQ(cursor.x, x) << "the owner finds the click where a menu should open";
        EXPECT_EQ(cursor.y, 7);
        x += 10;
    }
    RECT place{};
    EXPECT_TRUE(m_icon.GetRect(&place));
    EXPECT_EQ(place.right - place.left, 22);
}

TEST_F(CNotifyIconTest, TheTipIsCutToWholeCharactersWithinItsBytes)
{
    const std::string han = "岚"; // three bytes in UTF-8
    std::string fortyTwo, fortyThree;
    for (int i = 0; i < 42; ++i)
        fortyTwo += han;
    fortyThree = fortyTwo + han;
    const struct
    {
        std::string tip;
        std::string shown;
    } cases[] = {
        {"short", "short"},
        {std::string(200, 'a'), std::string(128, 'a')},
        {fortyTwo + "ab", fortyTwo + "ab"}, // exactly 128 bytes
        {fortyThree, fortyTwo},             // 129: the last character goes whole
        {"a" + fortyThree, "a" + fortyTwo}, // the cut falls inside a character
        {"ab" + fortyThree, "ab" + fortyTwo},
    };
    ASSERT_TRUE(m_icon.Add(Data(cases[0].tip)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip.size());
        NotifyIconData data;
        data.Flags = NIF_TIP;
        data.Tip = c.tip;
        ASSERT_TRUE(m_icon.Modify(data));
        EXPECT_EQ(m_area.m_tip, c.shown);
        EXPECT_EQ(m_icon.GetTip(), c.shown);
        EXPECT_EQ(m_area.m_iconWidth, 16) << "a tip alone leaves the icon";
    }
    m_icon.Delete();
    ASSERT_TRUE(m_icon.Add(Data(fortyThree)));
    EXPECT_EQ(m_area.m_tip, fortyTwo) << "Add cuts the same way";
}

TEST_F(CNotifyIconTest, AddModifyAndDeleteKeepOneIcon)
{
    EXPECT_FALSE(m_icon.Modify(Data("x")));
    EXPECT_FALSE(m_icon.Delete());
    NotifyIconData noOwner = Data("x");
    noOwner.Owner = nullptr;
    EXPECT_FALSE(m_icon.Add(noOwner));

    ASSERT_TRUE(m_icon.Add(Data("first")));
    EXPECT_FALSE(m_icon.Add(Data("second"))) << "one icon per object";
    EXPECT_EQ(m_area.m_tip, "first");

    NotifyIconData message;
    message.Flags = NIF_MESSAGE;
    message.CallbackMessage = WM_APP;
    ASSERT_TRUE(m_icon.Modify(message));
    m_area.Click(ENotifyIconClick::DoubleClick, POINT{1, 1});
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_APP) == 1; }));
    EXPECT_EQ(m_owner.Count(CALLBACK_MESSAGE), 0);
    EXPECT_EQ(m_area.m_tip, "first");

    EXPECT_TRUE(m_icon.Delete());
    EXPECT_FALSE(m_area.m_shown);
    EXPECT_FALSE(m_icon.IsAdded());
    EXPECT_FALSE(m_icon.Delete());
}

TEST_F(CNotifyIconTest, WithoutATrayHostAddFailsWithOneLogLineAndTheOwnerKeepsWorking)
{
    m_area.m_available = false;
    CLogCapture log;
    EXPECT_FALSE(m_icon.Add(Data("Leafer")));
    EXPECT_FALSE(m_icon.IsAdded());
    EXPECT_FALSE(m_icon.Modify(Data("Leafer")));
    const std::string text = log.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("notification area"), std::string::npos);

    ASSERT_TRUE(m_owner.PostMessage(WM_APP, 5, 6));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_APP) == 1; }));
    EXPECT_EQ(m_owner.Count(CALLBACK_MESSAGE), 0);
}

TEST_F(CNotifyIconTest, AClickForAnOwnerThatIsGoneIsDropped)
{
    ASSERT_TRUE(m_icon.Add(Data("Leafer")));
    m_area.Click(ENotifyIconClick::RightUp, POINT{3, 3});
    m_owner.DestroyWindow();
    PumpFor(50);
    EXPECT_EQ(m_owner.Count(CALLBACK_MESSAGE), 0);
}

} // namespace
