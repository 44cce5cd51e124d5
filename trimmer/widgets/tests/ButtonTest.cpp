#include "trimmer/widgets/CommonButton.h"
#include "trimmer/widgets/MarkupButton.h"
#include "trimmer/widgets/PlayPauseButton.h"
#include "trimmer/widgets/TimeEx.h"
#include "trimmer/widgets/tests/WidgetTestSupport.h"

#include "framework/window/tests/ProbeWnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using trimmer::CCommonButton;
using trimmer::CMarkupButton;
using trimmer::CPlayPauseButton;
using trimmer::TimeEx;

constexpr UINT WM_CLICKED = 0x1004;
const QColor NORMAL(10, 200, 10);
const QColor HOVER(10, 10, 200);
const QColor DISABLED(200, 10, 10);

// A button that notes, for each message it handles, how many clicks its
// owner had seen when the handling began.
class CWatchedButton : public CCommonButton
{
public:
    std::function<int()> ownerClicks;
    std::vector<std::pair<UINT, int>> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = CCommonButton::WindowProc(message, wParam, lParam);
        if (ownerClicks) {
            seen.emplace_back(message, ownerClicks());
        }
        return result;
    }
};

class TrimmerButtonTest : public CWidgetTest
{
protected:
    void SetUp() override
    {
        CWidgetTest::SetUp();
        WritePicture("/images/Trimmer/n.png", 30, 30, NORMAL);
        WritePicture("/images/Trimmer/h.png", 30, 30, HOVER);
        WritePicture("/images/Trimmer/d.png", 30, 30, DISABLED);
        ASSERT_TRUE(m_owner.CreateTop(100, 100, 300, 200));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        CWidgetTest::TearDown();
    }

    std::unique_ptr<CWatchedButton> MakeButton()
    {
        auto button = std::make_unique<CWatchedButton>();
        button->SetExeFolder(Folder());
        EXPECT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 50, 50), &m_owner, 0x1004));
        button->SetImages("n.png", "h.png", "d.png");
        button->m_message = WM_CLICKED;
        button->UpdateMarkup();
        return button;
    }

    QColor ButtonPixel(CWnd& button) { return QColor(Rendered(button).pixel(15, 15)); }

    CProbeWnd m_owner{{WM_CLICKED}};
};

TEST_F(TrimmerButtonTest, TheMarkupTextsAreTheEditorsOwn)
{
    CCommonButton common;
    common.SetExeFolder("/opt/tavro");
    common.SetImages("tool_add.png", "", "");
    common.SetText("保存");
    common.SetTextStyle(RGB(255, 0, 128), 12, "Microsoft YaHei");
    EXPECT_EQ(common.GetForeground(), "#FF0080");
    EXPECT_EQ(common.BuildMarkup(240, 40),
              "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><Image "
              "Source='file:///opt/tavro/images/Trimmer/tool_add.png' Width='240' Height='40' Stretch='fill'/>"
              "<TextBlock  Width='240' TextAlignment='Center' VerticalAlignment='Center' Margin='-240,0,0,0' "
              "Text='保存'  TextTrimming='CharacterEllipsis' Foreground='#FF0080' FontFamily='Microsoft YaHei' "
              "FontSize='12'/></StackPanel>");
    // The defaults: white, 16, Microsoft YaHei; a caption is escaped.
    CCommonButton plain;
    plain.SetExeFolder("/opt/tavro");
    plain.SetImages("a.png", "", "");
    plain.SetText("<a & 'b'>");
    EXPECT_NE(plain.BuildMarkup(30, 30).find("Text='&lt;a &amp; &apos;b&apos;&gt;'  TextTrimming='CharacterEllipsis' "
                                             "Foreground='#FFFFFF' FontFamily='Microsoft YaHei' FontSize='16'/>"),
              std::string::npos)
        << plain.BuildMarkup(30, 30);

    CMarkupButton markupButton;
    markupButton.SetExeFolder("/opt/tavro");
    markupButton.SetImagesAndText("ok.png", "ok_dis.png", "确定");
    markupButton.SetEnabledState(true);
    EXPECT_EQ(markupButton.BuildMarkup(93, 31),
              "<StackPanel><Image Source='file:///opt/tavro/images/Trimmer/ok.png' Width='93' Height='31'"
              "Stretch='fill' /><TextBlock Foreground='White' Text='确定' Margin='30,-29,0,0' TextAlignment='Center' "
              "FontFamily='Microsoft YaHei'  FontSize='16' FontWeight='Bold'/></StackPanel>");
    markupButton.SetEnabledState(false);
    EXPECT_EQ(markupButton.BuildMarkup(93, 31),
              "<StackPanel><Image Source='file:///opt/tavro/images/Trimmer/ok_dis.png' Width='93' Height='31'"
              "Stretch='fill' /><TextBlock Foreground='Darkgray' Text='确定' Margin='30,-29,0,0' "
              "TextAlignment='Center' FontFamily='Microsoft YaHei'  FontSize='16' FontWeight='Bold'/></StackPanel>");

    CPlayPauseButton playPause;
    playPause.SetExeFolder("/opt/tavro");
    playPause.SetImages("/images/Trimmer/play_n.png", "/images/Trimmer/play_h.png", "/images/Trimmer/pause_n.png",
                        "/images/Trimmer/pause_h.png");
    playPause.m_pictureWidth = 15;
    playPause.m_pictureHeight = 15;
    EXPECT_EQ(playPause.BuildMarkup(), "<StackPanel Background='#282f35'><Image "
                                       "Source='file:///opt/tavro/images/Trimmer/play_n.png'Width='15' "
                                       "Height='15'/></StackPanel>");
    playPause.m_state = CPlayPauseButton::STATE_PLAYING;
    EXPECT_EQ(playPause.CurrentPicture(), "/images/Trimmer/pause_n.png");
}

TEST_F(TrimmerButtonTest, TheTimeDisplayShowsWholeSecondsWithOrWithoutItsBackground)
{
    TimeEx display;
    EXPECT_EQ(display.BuildMarkup(54, 20),
              "<StackPanel Orientation='Horizontal' VerticalAlignment='Center' Width='54' Height='20'><TextBlock "
              "VerticalAlignment='Center' FontFamily='' Foreground='' FontSize='0'></TextBlock></StackPanel>")
        << "a refresh before any setter: empty text, no background";

    struct Case
    {
        std::int64_t milliseconds;
        const char* text;
    };
    for (const Case c : {Case{999, "00:00:01"}, Case{3599499, "00:59:59"}, Case{3599500, "01:00:00"}}) {
        display.SetTime(c.milliseconds);
        EXPECT_EQ(display.text, c.text) << c.milliseconds;
    }
    display.background = "#282F35";
    display.hasBackground = true;
    display.SetFont("Microsoft YaHei");
    display.SetTime(0);
    EXPECT_EQ(display.BuildMarkup(54, 20),
              "<StackPanel Orientation='Horizontal' VerticalAlignment='Center' Width='54' Height='20' "
              "Background='#282F35'><TextBlock VerticalAlignment='Center' FontFamily='Microsoft YaHei' "
              "Foreground='#54585B' FontSize='13'>00:00:00</TextBlock></StackPanel>");
}

TEST_F(TrimmerButtonTest, APressIsSentToTheOwnerBeforeTheButtonGoesOnAndTheReleaseSendsNothing)
{
    auto button = MakeButton();
    button->ownerClicks = [this] { return m_owner.Count(WM_CLICKED); };
    const QPoint point = ScreenPoint(*button, 5, 5);
    MouseMove(m_owner, point);
    MousePress(m_owner, point);
    // Sent: the owner has it when the button's handler of the press returns.
    ASSERT_EQ(m_owner.Count(WM_CLICKED), 1);
    bool pressSeen = false;
    for (const auto& [message, clicks] : button->seen) {
        if (message == WM_LBUTTONDOWN) {
            pressSeen = true;
            EXPECT_EQ(clicks, 1);
        }
    }
    EXPECT_TRUE(pressSeen);
    MouseRelease(m_owner, point);
    PumpFor(50);
    EXPECT_EQ(m_owner.Count(WM_CLICKED), 1) << "the release sends nothing";
    EXPECT_EQ(m_owner.Last(WM_CLICKED)->wParam, 0u);
}

TEST_F(TrimmerButtonTest, TheLooksFollowHoverAndTheEnabledFlag)
{
    auto button = MakeButton();
    EXPECT_EQ(ButtonPixel(*button), NORMAL);
    MouseMove(m_owner, ScreenPoint(*button, 5, 5));
    ASSERT_TRUE(PumpUntil([&] { return button->IsHovered() && button->CurrentPicture() == "h.png"; }));
    ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(*button) == HOVER; }));
    MouseMove(m_owner, ScreenPoint(m_owner, 250, 150));
    ASSERT_TRUE(PumpUntil([&] { return ButtonPixel(*button) == NORMAL; }));

    // Disabled: its own picture, and a press reaches nobody.
    button->Enable(false);
    EXPECT_EQ(ButtonPixel(*button), DISABLED);
    MouseMove(m_owner, ScreenPoint(*button, 5, 5));
    MousePress(m_owner, ScreenPoint(*button, 5, 5));
    MouseRelease(m_owner, ScreenPoint(*button, 5, 5));
    PumpFor(100);
    EXPECT_EQ(m_owner.Count(WM_CLICKED), 0);
    EXPECT_EQ(ButtonPixel(*button), DISABLED);

    // Empty hover and disabled names: the normal picture in every look.
    button->Enable(true);
    button->SetImages("n.png", "", "");
    button->Enable(false);
    EXPECT_EQ(ButtonPixel(*button), NORMAL);
    button->Enable(true);
    MouseMove(m_owner, ScreenPoint(*button, 6, 6));
    ASSERT_TRUE(PumpUntil([&] { return button->IsHovered() && button->CurrentPicture() == "n.png"; }));
    EXPECT_EQ(ButtonPixel(*button), NORMAL);
}

TEST_F(TrimmerButtonTest, ThePlayButtonSendsItsPressAndStaysVisible)
{
    WritePicture("/images/Trimmer/play_n.png", 15, 15, NORMAL);
    WritePicture("/images/Trimmer/pause_n.png", 15, 15, DISABLED);
    CPlayPauseButton button;
    button.SetExeFolder(Folder());
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(60, 60, 75, 75), &m_owner, 0xFFFF));
    button.SetImages("/images/Trimmer/play_n.png", "/images/Trimmer/play_n.png", "/images/Trimmer/pause_n.png",
                     "/images/Trimmer/pause_n.png");
    button.m_pictureWidth = 15;
    button.m_pictureHeight = 15;
    button.m_message = WM_CLICKED;
    button.Refresh();
    EXPECT_FALSE(button.IsWindowVisible()) << "Refresh hides; the caller shows";
    button.ShowWindow(SW_SHOW);
    EXPECT_EQ(QColor(Rendered(button).pixel(7, 7)), NORMAL);

    MouseMove(m_owner, ScreenPoint(button, 5, 5));
    MousePress(m_owner, ScreenPoint(button, 5, 5));
    EXPECT_EQ(m_owner.Count(WM_CLICKED), 1);
    EXPECT_TRUE(button.IsWindowVisible());
    button.m_state = CPlayPauseButton::STATE_PLAYING;
    button.Refresh();
    button.ShowWindow(SW_SHOW);
    EXPECT_EQ(QColor(Rendered(button).pixel(7, 7)), DISABLED);
}

} // namespace
