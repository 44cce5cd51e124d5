#include "skin/MarkupStatic.h"
#include "skin/TitleTip.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "markup/MarkupElement.h"
#include "tests/support/TempTree.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

bool SurfaceTransparent(const CWnd& wnd)
{
    const QImage& surface = wnd.GetSurface();
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (qAlpha(surface.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// A markup static that records the messages it receives.
class CProbeStatic : public CMarkupStatic
{
public:
    std::vector<UINT> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        return CMarkupStatic::WindowProc(message, wParam, lParam);
    }
};

// The bubble's background: a nine-grid with margins 8, 15, 8, 8 and a
// pointer piece at 54, 0, 18 x 8, each part in a colour of its own.
const QRgb TOP_LEFT = qRgb(200, 0, 0);
const QRgb TOP_RIGHT = qRgb(0, 200, 0);
const QRgb BOTTOM_LEFT = qRgb(0, 0, 200);
const QRgb BOTTOM_RIGHT = qRgb(200, 200, 0);
const QRgb TOP_EDGE = qRgb(0, 200, 200);
const QRgb POINTER = qRgb(200, 0, 200);
const QRgb CENTRE = qRgb(250, 250, 250);

std::string WriteBubbleBackground(const CTempTree& tree)
{
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(CENTRE);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            QRgb c = CENTRE;
            if (y < 15 && x < 8) {
                c = TOP_LEFT;
            } else if (y < 15 && x >= 92) {
                c = TOP_RIGHT;
            } else if (y >= 32 && x < 8) {
                c = BOTTOM_LEFT;
            } else if (y >= 32 && x >= 92) {
                c = BOTTOM_RIGHT;
            } else if (y < 8 && x >= 54 && x < 72) {
                c = POINTER;
            } else if (y < 15) {
                c = TOP_EDGE;
            }
            image.setPixel(x, y, c);
        }
    }
    const std::string path = tree.PathOf("images/tooltip_bk.png");
    QDir().mkpath(QString::fromStdString(tree.PathOf("images")));
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

class MarkupStaticTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_frame.CreateEx(0, "frame", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
        m_static = std::make_unique<CProbeStatic>();
        ASSERT_TRUE(
            m_static->CreateEx(0, "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(50, 40, 150, 70), &m_frame, 0xFFFF));
        m_frame.SetFocus();
        if (QWidget* widget = m_frame.GetWidget()) {
            widget->activateWindow();
        }
    }
    void TearDown() override
    {
        m_static.reset();
        m_frame.DestroyWindow();
        CGuiTest::TearDown();
    }

    void AttachBubble(const std::string& text)
    {
        m_static->SetTitleTip(false, text, 2, WriteBubbleBackground(m_tree), CRect(8, 15, 8, 8), CRect(54, 0, 72, 8));
    }
    bool BubbleVisible() const { return m_static->GetTitleTip() && m_static->GetTitleTip()->IsWindowVisible(); }

    CTempTree m_tree;
    CWnd m_frame;
    std::unique_ptr<CProbeStatic> m_static;
};

TEST_F(MarkupStaticTest, PaintsItsTreeAndNothingWithoutOne)
{
    m_static->UpdateWindow();
    EXPECT_TRUE(SurfaceTransparent(*m_static)) << "never set";

    m_static->SetMarkupText("<Border BorderThickness='1' BorderBrush='#102030' Background='red'/>");
    m_static->UpdateWindow();
    EXPECT_EQ(m_static->GetSurface().pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(m_static->GetSurface().pixel(99, 29), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(m_static->GetSurface().pixel(50, 15), qRgb(255, 0, 0));

    m_static->SetMarkupText("<Border Background='red'>");
    EXPECT_EQ(m_static->GetMarkupElement(), nullptr);
    m_static->UpdateWindow();
    EXPECT_TRUE(SurfaceTransparent(*m_static)) << "unparsable";
}

TEST_F(MarkupStaticTest, SettingMarkupAgainFreesTheOldTree)
{
    const int live = CMarkupElement::LiveCount();
    const std::string text = "<StackPanel><Image Width='10' Height='10'/><TextBlock Text='a'/></StackPanel>";
    m_static->SetMarkupText(text);
    CMarkupElement* first = m_static->GetMarkupElement();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CMarkupElement::LiveCount(), live + 3);
    m_static->SetMarkupText(text);
    ASSERT_NE(m_static->GetMarkupElement(), nullptr);
    EXPECT_EQ(m_static->GetMarkupElement()->References(), 1);
    EXPECT_EQ(CMarkupElement::LiveCount(), live + 3) << "the first tree is gone";
    m_static->SetMarkupText("");
    EXPECT_EQ(CMarkupElement::LiveCount(), live);
}

TEST_F(MarkupStaticTest, WithoutATooltipAMoveOnlyRequestsTracking)
{
    MouseMove(m_frame, ScreenPoint(*m_static, 10, 10));
    EXPECT_EQ(m_static->GetTitleTip(), nullptr);
    m_static->m_messages.clear();
    MouseMove(m_frame, ScreenPoint(m_frame, 5, 5));
    EXPECT_TRUE(PumpUntil([&] {
        return std::find(m_static->m_messages.begin(), m_static->m_messages.end(), WM_MOUSELEAVE) !=
               m_static->m_messages.end();
    })) << "leaving reports WM_MOUSELEAVE because tracking was requested";
}

TEST_F(MarkupStaticTest, AnEmptyContentOrBackgroundKeepsTheBubble)
{
    AttachBubble("分享到微博");
    CTitleTip* bubble = m_static->GetTitleTip();
    ASSERT_NE(bubble, nullptr);
    m_static->SetTitleTip(false, "other", 2, "", CRect(8, 15, 8, 8), CRect(54, 0, 72, 8));
    m_static->SetTitleTip(false, "", 2, m_tree.PathOf("images/tooltip_bk.png"), CRect(8, 15, 8, 8),
                          CRect(54, 0, 72, 8));
    EXPECT_EQ(m_static->GetTitleTip(), bubble);
    EXPECT_EQ(m_static->GetTitleTipText(), "分享到微博");
}

TEST_F(MarkupStaticTest, BubbleShowsUnderTheControlAndHidesOutsideTheHoverRectangle)
{
    AttachBubble("分享到微博");
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    MouseMove(m_frame, ScreenPoint(*m_static, 10, 10));
    ASSERT_TRUE(BubbleVisible());
    CTitleTip& bubble = *m_static->GetTitleTip();
    CRect control;
    m_static->GetWindowRect(&control);
    CRect window;
    bubble.GetWindowRect(&window);
    EXPECT_EQ(window.top, control.bottom - 1);
    EXPECT_EQ(bubble.BubbleRect().Size(), bubble.ContentSize());
    EXPECT_EQ(bubble.HoverRect(), CRect(control.left, control.top, control.right + 1, control.bottom + 1));

    // One pixel beyond the right edge is still inside.
    MouseMove(m_frame, ScreenPoint(*m_static, 100, 10));
    PumpFor(200);
    EXPECT_TRUE(BubbleVisible());
    // Two pixels beyond: the poll hides it.
    MouseMove(m_frame, ScreenPoint(*m_static, 101, 10));
    EXPECT_TRUE(PumpUntil([&] { return !BubbleVisible(); }, 2000));
}

TEST_F(MarkupStaticTest, BubbleHidesWhenTheControlsWindowGoesAway)
{
    AttachBubble("分享到微博");
    MouseMove(m_frame, ScreenPoint(*m_static, 10, 10));
    ASSERT_TRUE(BubbleVisible());
    // The dialog closes under a still cursor; the control object lives on.
    m_frame.DestroyWindow();
    ASSERT_EQ(m_static->GetSafeHwnd(), nullptr);
    PumpFor(200);
    EXPECT_FALSE(BubbleVisible());
}

TEST_F(MarkupStaticTest, BubbleHidesOnKeysAndButtons)
{
    AttachBubble("分享到微博");
    MouseMove(m_frame, ScreenPoint(*m_static, 10, 10));
    ASSERT_TRUE(BubbleVisible());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(m_frame.GetWidget(), &key);
    EXPECT_TRUE(PumpUntil([&] { return !BubbleVisible(); }, 2000));

    MouseMove(m_frame, ScreenPoint(*m_static, 20, 10));
    ASSERT_TRUE(BubbleVisible()) << "shown again on the next move";
    MousePress(m_frame, ScreenPoint(m_frame, 5, 5));
    MouseRelease(m_frame, ScreenPoint(m_frame, 5, 5));
    EXPECT_TRUE(PumpUntil([&] { return !BubbleVisible(); }, 2000));

    // The program losing the focus.
    MouseMove(m_frame, ScreenPoint(*m_static, 30, 10));
    ASSERT_TRUE(BubbleVisible());
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
    EXPECT_TRUE(PumpUntil([&] { return !BubbleVisible(); }, 2000));
}

TEST_F(MarkupStaticTest, BubblePaintsItsPiecesAndTakesNoInput)
{
    AttachBubble("分享到微博");
    MouseMove(m_frame, ScreenPoint(*m_static, 10, 10));
    ASSERT_TRUE(BubbleVisible());
    CTitleTip& bubble = *m_static->GetTitleTip();
    EXPECT_TRUE(bubble.GetWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "no pointer grab";
    bubble.UpdateWindow();
    const QImage& surface = bubble.GetSurface();
    const int w = bubble.BubbleRect().Width();
    const int h = bubble.BubbleRect().Height();
    const int px = bubble.PointerX();
    ASSERT_GT(w, 40);
    EXPECT_EQ(surface.pixel(px + 9, 3), POINTER);
    EXPECT_EQ(surface.pixel(2, 2), TOP_LEFT);
    EXPECT_EQ(surface.pixel(w - 3, 2), TOP_RIGHT);
    EXPECT_EQ(surface.pixel(2, h - 3), BOTTOM_LEFT);
    EXPECT_EQ(surface.pixel(w - 3, h - 3), BOTTOM_RIGHT);
    EXPECT_EQ(surface.pixel(px - 2, 3), TOP_EDGE);
    EXPECT_EQ(surface.pixel(px + 20, 3), TOP_EDGE);
    EXPECT_EQ(surface.pixel(px + 9, 12), TOP_EDGE) << "below the pointer piece";
    EXPECT_EQ(surface.pixel(10, 17), CENTRE);
    bool text = false;
    for (int y = 15; y < h - 8 && !text; ++y) {
        for (int x = 8; x < w - 8 && !text; ++x) {
            text = qRed(surface.pixel(x, y)) < 200;
        }
    }
    EXPECT_TRUE(text) << "the text is drawn in the inner rectangle";
}

TEST_F(MarkupStaticTest, BubbleNeedsExactlyOneOfTextAndPicture)
{
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(m_tree.PathOf("pic.png"))));
    m_tree.WriteFile("broken.png", "not a picture");
    const std::string background = WriteBubbleBackground(m_tree);
    struct SCase
    {
        const char* what;
        std::string text;
        std::string picture;
        bool shown;
    };
    const SCase cases[] = {
        {"text only", "分享", "", true},
        {"picture only", "", m_tree.PathOf("pic.png"), true},
        {"neither", "", "", false},
        {"both", "分享", m_tree.PathOf("pic.png"), false},
        {"a picture that does not decode", "", m_tree.PathOf("broken.png"), false},
    };
    for (const SCase& c : cases) {
        CTitleTip bubble;
        ASSERT_TRUE(bubble.Create(m_static.get()));
        bubble.SetBackgroundImage(background);
        bubble.SetMargins(8, 15, 8, 8);
        bubble.SetPointer(54, 0, 18, 8);
        if (!c.picture.empty()) {
            bubble.SetContentImage(c.picture);
        }
        bubble.SetText(c.text, 0, 0);
        bubble.Show(CRect(0, 0, 100, 30));
        EXPECT_EQ(bool(bubble.IsWindowVisible()), c.shown) << c.what;
        if (c.shown && !c.picture.empty()) {
            EXPECT_EQ(bubble.ContentSize(), CSize(20 + 16, 10 + 23)) << c.what;
        }
        bubble.Hide();
    }
}

} // namespace
