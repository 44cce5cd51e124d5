// The preview displayer on Qt's offscreen platform: the waiting picture, a
// decoded stream painted pixel-exact, the layout arithmetic, frame-size
// changes reported to the control, the cursor cache, and peer data beyond
// the limits.
#include "glimpse/outputs/Displayer.h"
#include "glimpse/outputs/DisplayerLayout.h"

#include "glimpse/core/FrameCodec.h"
#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/core/tests/support/FakeOwner.h"
#include "glimpse/core/tests/support/ScriptSource.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QImage>
#include <zlib.h>

#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PixelFormat SCREEN_32{32, 24, 1, 1, 255, 255, 255, 16, 8, 0};
// The build renders the button pictures here.
const std::string PICTURES = TAVRO_BIN_DIR "/images/Glimpse/";

std::uint32_t ScreenPixel(int x, int y)
{
    return static_cast<std::uint32_t>((x * 37 + y * 11) % 4 == 0 ? 0x00C03020
                                                                 : (x * 3 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | 0x40);
}

Bytes Screen(int width, int height)
{
    Bytes screen(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = ScreenPixel(x, y);
            std::uint8_t* at = screen.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            at[0] = static_cast<std::uint8_t>(pixel);
            at[1] = static_cast<std::uint8_t>(pixel >> 8);
            at[2] = static_cast<std::uint8_t>(pixel >> 16);
            at[3] = 0;
        }
    }
    return screen;
}

Bytes HextileRecord(int width, int height)
{
    const Bytes screen = Screen(width, height);
    CFrameCodec codec;
    codec.Init(SCREEN_32, SCREEN_32, width, height);
    const ScreenRect rect{0, 0, width, height};
    Bytes data(codec.Bound(BitmapEncoding::Hextile, rect.Height(), rect.Width()));
    data.resize(codec.Encode(BitmapEncoding::Hextile, screen, data, rect));
    return MakeBitmapRecord({static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 10}, 32,
                            BitmapEncoding::Hextile, rect, data);
}

Bytes CursorRecord(std::uint32_t id, std::uint16_t flags, int width, int height, std::int16_t x, std::int16_t y,
                   std::uint32_t colour)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    Bytes values(8 * pixels, 0); // AND 0: every pixel opaque
    for (std::size_t i = 0; i < pixels; ++i) {
        values[4 * (pixels + i)] = static_cast<std::uint8_t>(colour);
        values[4 * (pixels + i) + 1] = static_cast<std::uint8_t>(colour >> 8);
        values[4 * (pixels + i) + 2] = static_cast<std::uint8_t>(colour >> 16);
    }
    uLongf size = compressBound(static_cast<uLong>(values.size()));
    Bytes compressed(size);
    compress2(compressed.data(), &size, values.data(), static_cast<uLong>(values.size()), 9);
    compressed.resize(size);
    return MakeCursorRecord({64, 48, 20},
                            CursorShape{id, static_cast<std::uint16_t>(flags | CURSOR_FLAG_COLOUR),
                                        static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), x, y},
                            compressed);
}

class DisplayerTest : public CGuiTest
{
protected:
    void TearDown() override
    {
        if (m_displayer) {
            m_source.RemoveRender(m_displayer.get());
            m_displayer.reset();
        }
        m_control.reset();
        m_owner.Dispatch();
        CGuiTest::TearDown();
    }

    // An attached preview on a control window of the given size.
    void MakeAttached(int width, int height)
    {
        m_control = std::make_unique<CProbeWnd>();
        ASSERT_TRUE(m_control->CreateTop(0, 0, width, height));
        m_displayer = std::make_unique<CDisplayer>(true, m_control.get(), PICTURES);
        m_source.SetOwner(&m_owner);
        m_source.AddRender(m_displayer.get());
        ASSERT_EQ(m_displayer->Init(), 1);
        PumpFor(30);
    }

    QImage Shown()
    {
        m_displayer->Window()->UpdateWindow();
        PumpFor(30);
        m_displayer->Window()->UpdateWindow();
        return m_displayer->Window()->GetSurface().convertToFormat(QImage::Format_RGB32);
    }

    std::vector<std::pair<std::uintptr_t, std::intptr_t>> DisplaySizes() const
    {
        std::vector<std::pair<std::uintptr_t, std::intptr_t>> sizes;
        for (const FakeOwner::Posted& posted : m_owner.Messages()) {
            if (posted.message == WM_GLIMPSE_DISPLAYSIZE)
                sizes.emplace_back(posted.wParam, posted.lParam);
        }
        return sizes;
    }

    FakeOwner m_owner;
    ScriptSource m_source;
    std::unique_ptr<CProbeWnd> m_control;
    std::unique_ptr<CDisplayer> m_displayer;
};

TEST_F(DisplayerTest, WaitingPictureFillsTheFrameWithTextAtTheCentre)
{
    MakeAttached(1024, 768);
    EXPECT_EQ(m_displayer->ViewRect(), CRect(0, 0, 1024, 768));
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(1024, 768));
    const QRgb background = qRgb(0x39, 0x6D, 0xA5);
    int textPixels = 0;
    int strayPixels = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; x += 2) {
            if (shown.pixel(x, y) == background)
                continue;
            const bool inBand = y > 384 - 40 && y < 384 + 40 && x > 200 && x < 824;
            (inBand ? textPixels : strayPixels)++;
        }
    }
    EXPECT_GT(textPixels, 50);
    EXPECT_EQ(strayPixels, 0);
}

TEST_F(DisplayerTest, OneToOneShowsTheDecodedHextileStreamExactly)
{
    MakeAttached(200, 100);
    m_displayer->SetScaleToFit(false);
    m_source.DeliverRecord(HextileRecord(64, 48));
    PumpFor(30);
    const CRect view = m_displayer->ViewRect();
    ASSERT_EQ(view, CRect(68, 26, 132, 74));
    const QImage shown = Shown();
    int wrong = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            wrong += (shown.pixel(view.left + x, view.top + y) & 0xFFFFFF) != ScreenPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m_displayer->RefusedRecords(), 0u);
}

TEST(DisplayerLayoutTest, ViewRectangles)
{
    struct Case
    {
        const char* name;
        bool attached;
        CRect client;
        int frameWidth;
        int frameHeight;
        bool keepAspect;
        CRect expected;
    };
    const Case cases[] = {
        {"separate: the client", false, CRect(0, 0, 300, 200), 1024, 768, true, CRect(0, 0, 300, 200)},
        {"attached, larger than the frame: the frame, centred", true, CRect(0, 0, 1200, 900), 1024, 768, false,
         CRect(88, 66, 1112, 834)},
        {"attached, wide: aspect from the height", true, CRect(0, 0, 800, 300), 1024, 768, true,
         CRect(200, 0, 600, 300)},
        {"attached, tall: aspect from the width", true, CRect(0, 0, 400, 600), 1024, 768, true,
         CRect(0, 150, 400, 450)},
        {"attached without aspect: the client", true, CRect(0, 0, 800, 300), 1024, 768, false, CRect(0, 0, 800, 300)},
        {"attached, empty client", true, CRect(0, 0, 0, 0), 1024, 768, true, CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDisplayerLayout::ViewRect(c.attached, c.client, c.frameWidth, c.frameHeight, c.keepAspect),
                  c.expected);
    }
}

TEST_F(DisplayerTest, FrameSizeChangesAreReportedToTheControl)
{
    MakeAttached(320, 240);
    m_source.DeliverRecord(MakeKeyFrameRecord({800, 600, 0}));
    m_source.DeliverRecord(MakeFrameEndRecord({800, 600, 40}));
    m_source.DeliverRecord(MakeKeyFrameRecord({1024, 768, 80}));
    using Size = std::pair<std::uintptr_t, std::intptr_t>;
    EXPECT_EQ(DisplaySizes(), (std::vector<Size>{{800, 600}, {1024, 768}}));
    EXPECT_EQ(m_displayer->FrameSize(), CSize(1024, 768));
}

TEST_F(DisplayerTest, CursorIsCachedHiddenAndDrawn)
{
    MakeAttached(64, 48);
    m_displayer->SetScaleToFit(false);
    m_source.DeliverRecord(HextileRecord(64, 48));
    m_source.DeliverRecord(CursorRecord(7, 0, 4, 4, 10, 12, 0x0000FF00));
    EXPECT_EQ(m_displayer->CachedCursorCount(), 1u);
    EXPECT_EQ(Shown().pixel(11, 13) & 0xFFFFFF, 0x00FF00u);

    // The same shape again comes from the cache, even with a broken image.
    Bytes again = CursorRecord(7, 0, 4, 4, 30, 20, 0x000000FF);
    again[CURSOR_IMAGE_OFFSET + 3] ^= 0xFF;
    m_source.DeliverRecord(again);
    EXPECT_EQ(m_displayer->CachedCursorCount(), 1u);
    const QImage moved = Shown();
    EXPECT_EQ(moved.pixel(31, 21) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(moved.pixel(11, 13) & 0xFFFFFF, ScreenPixel(11, 13));

    m_source.DeliverRecord(CursorRecord(7, CURSOR_FLAG_HIDDEN, 4, 4, 30, 20, 0));
    EXPECT_EQ(Shown().pixel(31, 21) & 0xFFFFFF, ScreenPixel(31, 21));
    EXPECT_EQ(m_displayer->RefusedRecords(), 0u);
}

TEST_F(DisplayerTest, OversizedFramesAndCursorsAreIgnored)
{
    MakeAttached(64, 48);
    m_source.DeliverRecord(MakeKeyFrameRecord({64, 48, 0}));
    m_source.DeliverRecord(MakeKeyFrameRecord({8193, 100, 5}));
    EXPECT_EQ(m_displayer->FrameSize(), CSize(64, 48));
    m_source.DeliverRecord(CursorRecord(9, 0, 257, 2, 0, 0, 0xFFFFFF));
    EXPECT_EQ(m_displayer->CachedCursorCount(), 0u);
    for (std::uint32_t id = 1; id <= 70; ++id)
        m_source.DeliverRecord(CursorRecord(100 + id, 0, 2, 2, 0, 0, 0x123456));
    EXPECT_EQ(m_displayer->CachedCursorCount(), CDisplayer::MAX_CACHED_CURSORS);
    EXPECT_EQ(m_displayer->RefusedRecords(), 2u);
}

TEST_F(DisplayerTest, OneToOneScrollsAFrameLargerThanTheViewWithTheBars)
{
    MakeAttached(100, 80);
    m_displayer->SetKeepAspect(false);
    m_source.DeliverRecord(HextileRecord(320, 240));
    PumpFor(30);
    CWnd& window = *m_displayer->Window();
    EXPECT_EQ(window.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u) << "scaled to fit: no bars";

    m_displayer->SetScaleToFit(false);
    EXPECT_EQ(window.GetStyle() & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
    ASSERT_EQ(m_displayer->ViewRect(), CRect(0, 0, 83, 63));
    SCROLLINFO info;
    ASSERT_TRUE(window.GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(info.nMax, 239);
    EXPECT_EQ(info.nPage, 63u);

    struct Step
    {
        const char* name;
        UINT message;
        int code;
        CPoint expected;
    };
    const Step steps[] = {
        {"a page is a quarter of the visible part", WM_VSCROLL, SB_PAGEDOWN, CPoint(0, 15)},
        {"a line is 2 pixels", WM_VSCROLL, SB_LINEDOWN, CPoint(0, 17)},
        {"to the end", WM_HSCROLL, SB_BOTTOM, CPoint(320 - 83, 17)},
        {"not beyond it", WM_HSCROLL, SB_LINEDOWN, CPoint(320 - 83, 17)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        window.SendMessage(step.message, MAKEWPARAM(step.code, 0), 0);
        EXPECT_EQ(m_displayer->ScrollPosition(), step.expected);
    }
    // A click on the vertical bar's lower arrow, through the window layer.
    CRect rect;
    window.GetWindowRect(&rect);
    const QPoint arrow(rect.left + 83 + 8, rect.top + 63 - 5);
    MousePress(window, arrow);
    MouseRelease(window, arrow);
    EXPECT_EQ(m_displayer->ScrollPosition(), CPoint(320 - 83, 19));

    const QImage shown = Shown();
    int wrong = 0;
    for (int y = 0; y < 63; ++y) {
        for (int x = 33; x < 83; ++x) { // right of the buttons
            wrong += (shown.pixel(x, y) & 0xFFFFFF) != ScreenPixel(x + 320 - 83, y + 19) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);

    m_displayer->SetScaleToFit(true);
    EXPECT_EQ(window.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    EXPECT_EQ(m_displayer->ViewRect(), CRect(0, 0, 100, 80));
    EXPECT_EQ(m_displayer->ScrollPosition(), CPoint(0, 0));
}

TEST_F(DisplayerTest, TheButtonsShowTheirPicturesAndToggleModeAndAspect)
{
    MakeAttached(200, 150);
    CWnd* mode = m_displayer->Window()->GetDlgItem(CDisplayer::ID_CHANGE_MODE);
    CWnd* aspect = m_displayer->Window()->GetDlgItem(CDisplayer::ID_CHANGE_ASPECT);
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(aspect, nullptr);
    CRect rect;
    aspect->GetWindowRect(&rect);
    m_displayer->Window()->ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(17, 0, 33, 16));

    const auto showsPicture = [](CWnd* button, const char* file) {
        const QImage picture =
            QImage(QString::fromStdString(PICTURES + file)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        button->UpdateWindow();
        const QImage& surface = button->GetSurface();
        if (picture.isNull() || surface.size() != picture.size())
            return false;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (surface.pixel(x, y) != picture.pixel(x, y))
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(showsPicture(mode, "scale_fit.png"));
    EXPECT_TRUE(showsPicture(aspect, "aspect_keep.png"));

    struct Click
    {
        CWnd* button;
        bool scales;
        bool keeps;
        const char* modePicture;
        const char* aspectPicture;
    };
    const Click clicks[] = {
        {mode, false, true, "scale_actual.png", "aspect_keep.png"},
        {aspect, false, false, "scale_actual.png", "aspect_free.png"},
        {mode, true, false, "scale_fit.png", "aspect_free.png"},
    };
    for (const Click& click : clicks) {
        MousePress(*click.button, ScreenPoint(*click.button, 8, 8));
        MouseRelease(*click.button, ScreenPoint(*click.button, 8, 8));
        PumpFor(30);
        EXPECT_EQ(m_displayer->ScalesToFit(), click.scales);
        EXPECT_EQ(m_displayer->KeepsAspect(), click.keeps);
        EXPECT_TRUE(showsPicture(mode, click.modePicture)) << click.modePicture;
        EXPECT_TRUE(showsPicture(aspect, click.aspectPicture)) << click.aspectPicture;
    }
    // Not keeping the aspect, the view fills the control's area.
    EXPECT_EQ(m_displayer->ViewRect(), CRect(0, 0, 200, 150));
}

TEST_F(DisplayerTest, ThePictureFolderWorksWithOrWithoutATrailingSeparator)
{
    const QImage expected =
        QImage(QString::fromStdString(PICTURES + "scale_fit.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    for (const std::string folder : {PICTURES, std::string(TAVRO_BIN_DIR "/images/Glimpse")}) {
        SCOPED_TRACE(folder);
        m_control = std::make_unique<CProbeWnd>();
        ASSERT_TRUE(m_control->CreateTop(0, 0, 200, 150));
        CDisplayer displayer(true, m_control.get(), folder);
        ASSERT_EQ(displayer.Init(), 1);
        CWnd* mode = displayer.Window()->GetDlgItem(CDisplayer::ID_CHANGE_MODE);
        ASSERT_NE(mode, nullptr);
        mode->UpdateWindow();
        EXPECT_TRUE(mode->GetSurface().convertToFormat(QImage::Format_ARGB32_Premultiplied) == expected);
        displayer.Close();
    }
}

TEST_F(DisplayerTest, TheButtonsTellWhatTheyDoInToolTips)
{
    MakeAttached(200, 150);
    struct Case
    {
        UINT id;
        const char* tip;
    };
    const Case cases[] = {{CDisplayer::ID_CHANGE_MODE, "Change Mode"},
                          {CDisplayer::ID_CHANGE_ASPECT, "Change Full Screen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        CWnd* button = m_displayer->Window()->GetDlgItem(c.id);
        ASSERT_NE(button, nullptr);
        MouseMove(*m_displayer->Window(), ScreenPoint(*m_displayer->Window(), 100, 100));
        MouseMove(*button, ScreenPoint(*button, 8, 8));
        EXPECT_TRUE(PumpUntil([&] { return m_displayer->ToolTip().ShownText() == c.tip; }, 3000))
            << m_displayer->ToolTip().ShownText();
        CRect tip;
        m_displayer->ToolTip().GetWindowRect(&tip);
        EXPECT_GT(tip.top, ScreenPoint(*button, 8, 8).y()) << "below the cursor";
    }
    MouseMove(*m_displayer->Window(), ScreenPoint(*m_displayer->Window(), 100, 100));
    EXPECT_TRUE(PumpUntil([&] { return m_displayer->ToolTip().ShownText().empty(); }));
}

TEST(DisplayerLayoutTest, ResizingASeparateWindowStopsAtTheFrameSize)
{
    struct Case
    {
        const char* name;
        WPARAM edge;
        RECT proposed;
        RECT expected;
    };
    const Case cases[] = {
        {"right edge, too wide", WMSZ_RIGHT, {10, 10, 900, 500}, {10, 10, 810, 500}},
        {"left edge, too wide", WMSZ_LEFT, {10, 10, 900, 500}, {100, 10, 900, 500}},
        {"top left corner, both", WMSZ_TOPLEFT, {0, 0, 1000, 700}, {200, 100, 1000, 700}},
        {"bottom edge, too high", WMSZ_BOTTOM, {0, 0, 500, 700}, {0, 0, 500, 600}},
        {"within the frame", WMSZ_BOTTOMRIGHT, {5, 5, 405, 305}, {5, 5, 405, 305}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT rect = c.proposed;
        CDisplayerLayout::CapSizing(c.edge, rect, 800, 600);
        EXPECT_EQ(CRect(rect), CRect(c.expected));
    }
}

} // namespace
