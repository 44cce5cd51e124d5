#include "skin/CommonButton.h"
#include "skin/DialogCloseBtn.h"
#include "skin/MarkupButton.h"
#include "skin/StyledCheckButton.h"
#include "skin/WNDCloseButton.h"
#include "skin/WNDMinButton.h"
#include "skin/tests/SkinTestSupport.h"

#include "framework/window/tests/ProbeWnd.h"
#include "markup/MarkupElement.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr UINT WM_OWNER_CHECK = WM_USER + 7;
constexpr UINT WM_OWNER_BUTTON = WM_USER + 9;

// The owner of the buttons: a top-level window that records what reaches it.
// It keeps itself on WM_CLOSE and minimises itself on SC_MINIMIZE (the
// layer's default).
class ButtonTest : public CSkinTest
{
public:
    void SetUp() override
    {
        CSkinTest::SetUp();
        m_owner.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_CLOSE) {
                return 0;
            }
            return std::nullopt;
        };
        ASSERT_TRUE(m_owner.CreateTop(100, 100, 400, 300));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        CSkinTest::TearDown();
    }

    template <typename Button>
    std::unique_ptr<CMarkupSpy<Button>> Make(const CRect& rect, DWORD extraStyle = SS_NOTIFY)
    {
        auto button = std::make_unique<CMarkupSpy<Button>>();
        EXPECT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE | extraStyle, rect, &m_owner, 0xFFFF));
        return button;
    }

    void Click(CWnd& button)
    {
        const QPoint point = ScreenPoint(button, 3, 3);
        MouseMove(m_owner, point);
        MousePress(m_owner, point);
        MouseRelease(m_owner, point);
    }

    // Moves onto the button, three times within it, then out of it.
    void EnterMoveLeave(CWnd& button)
    {
        MouseMove(m_owner, ScreenPoint(button, 2, 2));
        MouseMove(m_owner, ScreenPoint(button, 3, 2));
        MouseMove(m_owner, ScreenPoint(button, 4, 3));
        MouseMove(m_owner, ScreenPoint(button, 5, 4));
        MouseMove(m_owner, ScreenPoint(m_owner, 390, 290));
    }

    CProbeWnd m_owner{{WM_CLOSE, WM_SYSCOMMAND, WM_COMMAND, WM_OWNER_CHECK, WM_OWNER_BUTTON}};
};

TEST_F(ButtonTest, ClosingButtonsPostWmCloseAndTheMinimiseButtonSendsSoTheOwnerIsMinimisedAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<CWnd>(ButtonTest&)> make;
        bool posted;
    };
    const Case cases[] = {
        {"title-bar close", [](ButtonTest& t) { return t.Make<CWNDCloseButton>(CRect(10, 10, 38, 30)); }, true},
        {"dialog close cross",
         [](ButtonTest& t) {
             auto cross = t.Make<CDialogCloseBtn>(CRect(10, 10, 38, 30));
             cross->UpdateMarkup(false);
             cross->ShowWindow(SW_SHOW);
             return cross;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CWnd> button = c.make(*this);
        m_owner.Clear();
        Click(*button);
        EXPECT_EQ(m_owner.Count(WM_CLOSE), 0) << "posted: not there before the queue runs";
        ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_CLOSE) == 1; }));
        const auto close = m_owner.Last(WM_CLOSE);
        EXPECT_EQ(close->wParam, 0u);
        EXPECT_EQ(close->lParam, 0);
        EXPECT_TRUE(m_owner.IsWindowVisible());
    }

    // The minimise button sends: the owner is minimised before the button's
    // handler of the click returns.
    auto minimise = Make<CWNDMinButton>(CRect(50, 10, 78, 30));
    bool minimisedWhenHandled = false;
    minimise->m_afterMessage = [&](UINT message) {
        if (message == WM_LBUTTONUP) {
            minimisedWhenHandled = m_owner.IsIconic();
        }
    };
    m_owner.Clear();
    Click(*minimise);
    EXPECT_TRUE(minimisedWhenHandled);
    ASSERT_EQ(m_owner.Count(WM_SYSCOMMAND), 1);
    EXPECT_EQ(m_owner.Last(WM_SYSCOMMAND)->wParam, SC_MINIMIZE);
}

TEST_F(ButtonTest, ACheckBoxTellsItsOwnerBeforeItToggles)
{
    struct Case
    {
        const char* name;
        UINT message;
        BOOL radio;
        BOOL checkedBefore;
        bool sent;
        BOOL checkedAfter;
    };
    const Case cases[] = {
        {"no message: toggles only", 0, FALSE, FALSE, false, TRUE},
        {"no message, checked", 0, FALSE, TRUE, false, FALSE},
        {"check box", WM_OWNER_CHECK, FALSE, TRUE, true, FALSE},
        {"checked radio stays checked", WM_OWNER_CHECK, TRUE, TRUE, true, TRUE},
        {"unchecked radio becomes checked", WM_OWNER_CHECK, TRUE, FALSE, true, TRUE},
    };
    CStyledCheckButton* current = nullptr;
    std::optional<BOOL> seenByOwner;
    m_owner.m_handler = [&](CProbeWnd&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_OWNER_CHECK && current != nullptr) {
            seenByOwner = current->GetCheck();
            return 0;
        }
        return message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Make<CStyledCheckButton>(CRect(10, 40, 110, 64));
        box->m_notifyMessage = c.message;
        box->m_notifyWParam = 3;
        box->m_notifyLParam = 4;
        box->m_radio = c.radio;
        box->SetCheck(c.checkedBefore);
        current = box.get();
        seenByOwner.reset();
        m_owner.Clear();
        Click(*box);
        // Sent: the owner has it before the click returns, without a pumped queue.
        EXPECT_EQ(m_owner.Count(WM_OWNER_CHECK), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(m_owner.Last(WM_OWNER_CHECK)->wParam, 3u);
            EXPECT_EQ(m_owner.Last(WM_OWNER_CHECK)->lParam, 4);
            ASSERT_TRUE(seenByOwner.has_value());
            EXPECT_EQ(*seenByOwner, c.checkedBefore) << "the owner reads the state before the click";
        }
        EXPECT_EQ(box->GetCheck(), c.checkedAfter);
        EXPECT_EQ(m_owner.Count(WM_COMMAND), 0) << "no other notification";
        PumpFor(20);
        EXPECT_EQ(m_owner.Count(WM_OWNER_CHECK), c.sent ? 1 : 0);
        EXPECT_TRUE(box->IsWindowVisible());
        current = nullptr;
    }
}

TEST_F(ButtonTest, ThePushButtonPostsItsOwnersMessageWithItsParameters)
{
    auto button = Make<CCommonButton>(CRect(10, 80, 103, 111));
    button->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "");
    button->SetText("确定");
    button->m_notifyMessage = WM_OWNER_BUTTON;
    button->m_notifyWParam = 11;
    button->m_notifyLParam = 22;
    button->UpdateMarkup();
    m_owner.Clear();
    Click(*button);
    EXPECT_EQ(m_owner.Count(WM_OWNER_BUTTON), 0) << "posted: not there before the queue runs";
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_OWNER_BUTTON) == 1; }));
    EXPECT_EQ(m_owner.Last(WM_OWNER_BUTTON)->wParam, 11u);
    EXPECT_EQ(m_owner.Last(WM_OWNER_BUTTON)->lParam, 22);
    EXPECT_EQ(m_owner.Count(WM_COMMAND), 0) << "no default processing (no STN_CLICKED)";

    // The enabled flag is not read: a disabled-looking button still posts.
    button->m_enabled = false;
    button->UpdateMarkup();
    Click(*button);
    EXPECT_TRUE(PumpUntil([&] { return m_owner.Count(WM_OWNER_BUTTON) == 2; }));
}

// Enter, three moves and leave rebuild the markup exactly twice: once to the
// hovered look on entry, once back to normal on leave.
TEST_F(ButtonTest, HoverRebuildsOnEntryAndOnLeaveOnly)
{
    auto close = Make<CWNDCloseButton>(CRect(10, 10, 38, 30));
    close->UpdateMarkup();
    auto minimise = Make<CWNDMinButton>(CRect(50, 10, 78, 30));
    minimise->UpdateMarkup(false);
    auto push = Make<CCommonButton>(CRect(10, 80, 103, 111));
    push->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "");
    push->SetText("确定");
    push->UpdateMarkup();

    struct Case
    {
        const char* name;
        CWnd* button;
        std::vector<std::string>* texts;
        std::string hovered;
        std::string normal;
    };
    const Case cases[] = {
        {"close", close.get(), &close->m_texts, "shut_ico2.png", "shut_ico1.png"},
        {"minimise", minimise.get(), &minimise->m_texts, "min_icoNew2.png", "min_icoNew1.png"},
        {"push", push.get(), &push->m_texts, "win_sav_btn1.png", "win_sav_btn2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.texts->clear();
        EnterMoveLeave(*c.button);
        ASSERT_TRUE(PumpUntil([&] { return c.texts->size() >= 2; }));
        PumpFor(50);
        ASSERT_EQ(c.texts->size(), 2u);
        EXPECT_NE(c.texts->front().find(Source(c.hovered)), std::string::npos);
        EXPECT_NE(c.texts->back().find(Source(c.normal)), std::string::npos);
    }
    EXPECT_FALSE(close->IsHovered());
    EXPECT_FALSE(minimise->IsHovered());
    EXPECT_FALSE(push->IsHovered());
}

// The close cross lights up only after the pointer has rested for the hover
// time, and goes back once on leave; hiding and showing it on leave makes no
// further leave or hover.
TEST_F(ButtonTest, TheCloseCrossLightsUpAfterTheHoverTimeAndGoesBackOnceOnLeave)
{
    auto cross = Make<CDialogCloseBtn>(CRect(10, 10, 38, 30));
    cross->UpdateMarkup(false);
    cross->ShowWindow(SW_SHOW);
    const QPoint inCross = ScreenPoint(*cross, 14, 10);
    const int crossX = 10 + 14;
    const int crossY = 10 + 10;
    EXPECT_EQ(Rendered(m_owner).pixel(crossX, crossY), CSkinTestPictures::Colour("shut_ico1.png"));
    cross->m_texts.clear();

    QElapsedTimer timer;
    timer.start();
    MouseMove(m_owner, inCross);
    PumpFor(250);
    EXPECT_TRUE(cross->m_texts.empty()) << "not before the hover time";
    ASSERT_TRUE(PumpUntil([&] { return !cross->m_texts.empty(); }, 2000));
    EXPECT_GE(timer.elapsed(), 399);
    EXPECT_NE(cross->m_texts.back().find(Source("shut_ico2.png")), std::string::npos);
    EXPECT_EQ(Rendered(m_owner).pixel(crossX, crossY), CSkinTestPictures::Colour("shut_ico2.png"));

    MouseMove(m_owner, ScreenPoint(m_owner, 390, 290));
    ASSERT_TRUE(PumpUntil([&] { return cross->m_texts.size() == 2; }));
    PumpFor(600);
    ASSERT_EQ(cross->m_texts.size(), 2u) << "one rebuild on leave, nothing after it";
    EXPECT_NE(cross->m_texts.back().find(Source("shut_ico1.png")), std::string::npos);
    EXPECT_EQ(cross->Count(WM_MOUSEHOVER), 1);
    EXPECT_EQ(cross->Count(WM_MOUSELEAVE), 1);
    EXPECT_TRUE(cross->IsWindowVisible());
    EXPECT_EQ(Rendered(m_owner).pixel(crossX, crossY), CSkinTestPictures::Colour("shut_ico1.png"));
}

// Every control's markup in each of its states is its format string with the
// values filled in; pictures come from the program folder's images/.
TEST_F(ButtonTest, EachLookIsTheControlsMarkupText)
{
    const char* const closeFormat = "<StackPanel><Image Source='%s' Width='16' Height='16'/></StackPanel>";
    const char* const checkFormat =
        "<StackPanel Orientation='Horizontal' VerticalAlignment='center'><Image Source='%s' Width='22' "
        "Height='22'/><TextBlock Text='%s' FontSize='14' Foreground='black' Margin='3,1,0,0'/></StackPanel>";
    const char* const pushFormat =
        "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><Image Source='%s' Width='%d' Height='%d' "
        "Stretch='fill'/><TextBlock  Width='%d' TextAlignment='Center' VerticalAlignment='Center' Margin='-%d,0,0,0' "
        "Text='%s'  TextTrimming='CharacterEllipsis' Foreground='%s' FontFamily='%s' FontSize='%d'/></StackPanel>";
    const char* const markupButtonFormat =
        "<StackPanel><Image Source='%s' Width='%d' Height='%d'Stretch='fill' /><TextBlock Foreground='%s' Text='%s' "
        "Margin='30,-29,0,0' TextAlignment='Center' FontFamily='Microsoft YaHei'  FontSize='16' "
        "FontWeight='Bold'/></StackPanel>";

    auto close = Make<CWNDCloseButton>(CRect(10, 10, 38, 30));
    auto minimise = Make<CWNDMinButton>(CRect(50, 10, 78, 30));
    auto cross = Make<CDialogCloseBtn>(CRect(90, 10, 118, 30));
    auto check = Make<CStyledCheckButton>(CRect(10, 40, 110, 64));
    check->m_caption = "自动登录";
    auto push = Make<CCommonButton>(CRect(10, 80, 103, 111));
    push->SetImages("win_sav_btn2.png", "win_sav_btn1.png", "win_canel_btn1.png");
    push->SetText("取消");
    auto pictured = Make<CMarkupButton>(CRect(10, 120, 130, 156));

    struct Case
    {
        const char* name;
        std::function<void()> act;
        const std::vector<std::string>* texts;
        std::string expected;
    };
    const std::string pushNormal = Format(pushFormat, Source("win_sav_btn2.png").c_str(), 93, 31, 93, 93, "取消",
                                          "#FFFFFF", "Microsoft YaHei", 12);
    const Case cases[] = {
        {"close normal", [&] { close->UpdateMarkup(); }, &close->m_texts,
         Format(closeFormat, Source("shut_ico1.png").c_str())},
        {"close hovered", [&] { MouseMove(m_owner, ScreenPoint(*close, 5, 5)); }, &close->m_texts,
         Format(closeFormat, Source("shut_ico2.png").c_str())},
        {"minimise normal", [&] { minimise->UpdateMarkup(false); }, &minimise->m_texts,
         Format(closeFormat, Source("min_icoNew1.png").c_str())},
        {"minimise hovered", [&] { minimise->UpdateMarkup(true); }, &minimise->m_texts,
         Format(closeFormat, Source("min_icoNew2.png").c_str())},
        {"cross normal", [&] { cross->UpdateMarkup(false); }, &cross->m_texts,
         Format(closeFormat, Source("shut_ico1.png").c_str())},
        {"cross hovered", [&] { cross->UpdateMarkup(true); }, &cross->m_texts,
         Format(closeFormat, Source("shut_ico2.png").c_str())},
        {"check box unchecked", [&] { check->SetCheck(FALSE); }, &check->m_texts,
         Format(checkFormat, Source("chkbx_unsel.png").c_str(), "自动登录")},
        {"check box checked", [&] { check->SetCheck(TRUE); }, &check->m_texts,
         Format(checkFormat, Source("chkbx_sel.png").c_str(), "自动登录")},
        {"push normal", [&] { push->UpdateMarkup(); }, &push->m_texts, pushNormal},
        {"push hovered", [&] { MouseMove(m_owner, ScreenPoint(*push, 5, 5)); }, &push->m_texts,
         Format(pushFormat, Source("win_sav_btn1.png").c_str(), 93, 31, 93, 93, "取消", "#FFFFFF", "Microsoft YaHei",
                12)},
        {"push disabled, styled",
         [&] {
             MouseMove(m_owner, ScreenPoint(m_owner, 390, 290));
             PumpUntil([&] { return !push->IsHovered(); });
             push->m_enabled = false;
             push->SetTextStyle(RGB(0x64, 0x64, 0x64), 14, "SimHei");
             push->UpdateMarkup();
         },
         &push->m_texts,
         Format(pushFormat, Source("win_canel_btn1.png").c_str(), 93, 31, 93, 93, "取消", "#646464", "SimHei", 14)},
        {"markup button enabled",
         [&] {
             pictured->m_enabled = true;
             pictured->SetImagesAndText("win_sav_btn2.png", "win_canel_btn1.png", "开始录制");
         },
         &pictured->m_texts,
         Format(markupButtonFormat, Source("win_sav_btn2.png").c_str(), 120, 36, "White", "开始录制")},
        {"markup button disabled", [&] { pictured->SetEnabledState(false); }, &pictured->m_texts,
         Format(markupButtonFormat, Source("win_canel_btn1.png").c_str(), 120, 36, "Darkgray", "开始录制")},
        {"markup button refreshed", [&] { pictured->SetEnabledState(true); }, &pictured->m_texts,
         Format(markupButtonFormat, Source("win_sav_btn2.png").c_str(), 120, 36, "White", "开始录制")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_FALSE(c.texts->empty());
        EXPECT_EQ(c.texts->back(), c.expected);
    }
    // Each text parses: the controls show a tree.
    for (const CMarkupStatic* control : std::initializer_list<const CMarkupStatic*>{
             close.get(), minimise.get(), cross.get(), check.get(), push.get(), pictured.get()}) {
        EXPECT_NE(control->GetMarkupElement(), nullptr);
    }
}

// Captions are plain text: quotes, ampersands and angle brackets show as written.
TEST_F(ButtonTest, CaptionsShowAsWritten)
{
    const std::string caption = "It's <b> & \"co\"";
    auto check = Make<CStyledCheckButton>(CRect(10, 40, 160, 64));
    check->m_caption = caption;
    check->SetCheck(TRUE);
    auto push = Make<CCommonButton>(CRect(10, 80, 103, 111));
    push->SetImages("win_sav_btn2.png", "", "");
    push->SetText(caption);
    push->UpdateMarkup();
    auto pictured = Make<CMarkupButton>(CRect(10, 120, 130, 156));
    pictured->SetImagesAndText("win_sav_btn2.png", "win_canel_btn1.png", caption);

    for (const CMarkupStatic* control :
         std::initializer_list<const CMarkupStatic*>{check.get(), push.get(), pictured.get()}) {
        CMarkupElement* root = control->GetMarkupElement();
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(markup::VisualChildCount(root), 2);
        EXPECT_EQ(markup::VisualChild(root, 1)->PlainText(), caption);
    }
}

TEST_F(ButtonTest, EmptyHoverOrDisabledPicturesFallBackToTheNormalOne)
{
    auto push = Make<CCommonButton>(CRect(10, 80, 103, 111));
    push->SetImages("win_sav_btn2.png", "", "");
    push->SetText("确定");
    push->SetTextStyle(RGB(255, 0, 128), 12, "Microsoft YaHei");
    EXPECT_EQ(push->GetTextColour(), "#FF0080");
    push->UpdateMarkup();
    MouseMove(m_owner, ScreenPoint(*push, 5, 5));
    ASSERT_TRUE(push->IsHovered());
    push->m_enabled = false;
    push->UpdateMarkup();
    ASSERT_EQ(push->m_texts.size(), 3u) << "normal, hovered, disabled";
    for (const std::string& text : push->m_texts) {
        EXPECT_NE(text.find("<Image Source='" + Source("win_sav_btn2.png") + "'"), std::string::npos) << text;
        EXPECT_NE(text.find("Foreground='#FF0080'"), std::string::npos) << text;
    }
    // On the screen: the picture's colour around the caption.
    EXPECT_EQ(Rendered(m_owner).pixel(12, 82), CSkinTestPictures::Colour("win_sav_btn2.png"));
}

} // namespace
