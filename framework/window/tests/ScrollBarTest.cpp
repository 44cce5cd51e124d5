// The scroll bars the layer draws: their room, their parts, the messages
// clicks and drags on them send, and showing and hiding with the range.
#include "framework/window/ScrollBarGeometry.h"
#include "framework/window/ScrollBarTracker.h"
#include "framework/window/StandardScrollBars.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QImage>

namespace {

constexpr int LEFT = 100;
constexpr int TOP = 80;
constexpr int WIDTH = 217;  // client 200 wide
constexpr int HEIGHT = 167; // client 150 high
constexpr int LINE = 10;

struct Scroll
{
    UINT message;
    int code;
};

bool operator==(const Scroll& a, const Scroll& b)
{
    return a.message == b.message && a.code == b.code;
}

std::ostream& operator<<(std::ostream& out, const Scroll& s)
{
    return out << (s.message == WM_VSCROLL ? "V" : "H") << s.code;
}

// A window scrolled the way programs scroll: lines of 10, pages of the page,
// the thumb to the tracked position.
class CScrolledWnd : public CProbeWnd
{
public:
    CScrolledWnd() : CProbeWnd({WM_VSCROLL, WM_HSCROLL, WM_SIZE, WM_MOUSEMOVE, WM_LBUTTONUP})
    {
        m_handler = [this](CProbeWnd&, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_VSCROLL && message != WM_HSCROLL) {
                return std::nullopt;
            }
            const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
            const int code = LOWORD(wParam);
            m_scrolls.push_back({message, code});
            SCROLLINFO info;
            GetScrollInfo(bar, &info);
            int position = info.nPos;
            switch (code) {
            case SB_LINEUP:
                position -= LINE;
                break;
            case SB_LINEDOWN:
                position += LINE;
                break;
            case SB_PAGEUP:
                position -= static_cast<int>(info.nPage);
                break;
            case SB_PAGEDOWN:
                position += static_cast<int>(info.nPage);
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                EXPECT_EQ(HIWORD(wParam), info.nTrackPos & 0xFFFF);
                position = info.nTrackPos;
                break;
            default:
                return 0;
            }
            SetScrollPos(bar, position);
            return 0;
        };
    }

    void Make(int verticalRange = 1000, int horizontalRange = 400)
    {
        ASSERT_TRUE(CreateTop(LEFT, TOP, WIDTH, HEIGHT, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL));
        UseStandardScrollBars();
        SetRange(SB_VERT, verticalRange, 100);
        SetRange(SB_HORZ, horizontalRange, 100);
        UpdateWindow();
        m_scrolls.clear();
        Clear();
    }

    void SetRange(int bar, int range, int page)
    {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = range - 1;
        info.nPage = static_cast<UINT>(page);
        info.nPos = 0;
        SetScrollInfo(bar, &info);
    }

    QPoint Screen(int windowX, int windowY) const { return QPoint(LEFT + windowX, TOP + windowY); }

    std::vector<Scroll> m_scrolls;
};

class CScrollBarTest : public CGuiTest
{
};

TEST(CScrollBarGeometryTest, PartsThumbAndPositions)
{
    // A vertical bar of 17 x 150: arrows 17 long, a track of 116.
    SCROLLINFO state;
    state.nMin = 0;
    state.nMax = 999;
    state.nPage = 100;
    const CRect bar(200, 0, 217, 150);
    struct Case
    {
        const char* name;
        int position;
        CRect thumb;
    };
    const Case cases[] = {{"at the start", 0, CRect(200, 17, 217, 28)},   // 116 * 100 / 1000 = 11 long
                          {"at the end", 900, CRect(200, 122, 217, 133)}, // travel 105
                          {"half way", 450, CRect(200, 69, 217, 80)},     // 17 + 105 * 450 / 900
                          {"beyond the end", 5000, CRect(200, 122, 217, 133)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CScrollBarGeometry geometry(bar, true, state, c.position);
        EXPECT_EQ(geometry.Thumb(), c.thumb);
        // The position a thumb dropped at that place stands for puts it there again.
        const int dropped = geometry.PositionForThumbOffset(c.thumb.top - geometry.Track().top);
        EXPECT_EQ(CScrollBarGeometry(bar, true, state, dropped).Thumb(), c.thumb);
    }
    const CScrollBarGeometry geometry(bar, true, state, 450);
    EXPECT_EQ(geometry.PartAt(CPoint(205, 5)), EScrollBarPart::LineUp);
    EXPECT_EQ(geometry.PartAt(CPoint(205, 40)), EScrollBarPart::PageUp);
    EXPECT_EQ(geometry.PartAt(CPoint(205, 70)), EScrollBarPart::Thumb);
    EXPECT_EQ(geometry.PartAt(CPoint(205, 100)), EScrollBarPart::PageDown);
    EXPECT_EQ(geometry.PartAt(CPoint(205, 140)), EScrollBarPart::LineDown);

    // A small page keeps a thumb of the smallest length; a page covering the
    // range leaves no thumb; a bar too short for a thumb has only arrows.
    state.nPage = 1;
    EXPECT_EQ(CScrollBarGeometry(bar, true, state, 0).Thumb().Height(), CScrollBarGeometry::MIN_THUMB_PX);
    state.nPage = 1000;
    EXPECT_TRUE(CScrollBarGeometry(bar, true, state, 0).Thumb().IsRectEmpty());
    state.nPage = 100;
    const CScrollBarGeometry shortBar(CRect(0, 0, 17, 40), true, state, 0);
    EXPECT_TRUE(shortBar.Thumb().IsRectEmpty());
    EXPECT_EQ(shortBar.ArrowUp(), CRect(0, 0, 17, 17));
}

TEST_F(CScrollBarTest, BarsTakeTheirRoomAndAreDrawnOnlyForWindowsThatUseThem)
{
    CScrolledWnd wnd;
    wnd.Make();
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 150));

    const QImage drawn = wnd.GetSurface();
    // The thumb of the vertical bar at its start, the track below it, the
    // arrows' glyphs, and the corner.
    EXPECT_EQ(QColor(drawn.pixel(208, 22)), QColor(0xC0, 0xC0, 0xC0)) << "thumb";
    EXPECT_EQ(QColor(drawn.pixel(208, 100)), QColor(0xE2, 0xE2, 0xE2)) << "track";
    EXPECT_EQ(QColor(drawn.pixel(208, 8)), QColor(80, 80, 80)) << "up arrow glyph";
    EXPECT_EQ(QColor(drawn.pixel(208, 158)), QColor(240, 240, 240)) << "corner";

    // Without UseStandardScrollBars the room stays empty for the window to draw.
    CProbeWnd plain;
    ASSERT_TRUE(plain.CreateTop(LEFT, TOP, WIDTH, HEIGHT, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL));
    plain.UpdateWindow();
    plain.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 150));
    EXPECT_EQ(qAlpha(plain.GetSurface().pixel(208, 22)), 0);
}

TEST_F(CScrollBarTest, ClicksOnArrowsAndTrackSendTheirCodesAndMoveThePosition)
{
    struct Case
    {
        const char* name;
        QPoint window; // the press, window coordinates
        int startPosition;
        std::vector<Scroll> expected;
        int bar;
        int position;
    };
    const std::vector<Case> cases = {
        {"down arrow", {208, 140}, 0, {{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}, SB_VERT, 10},
        {"up arrow", {208, 5}, 50, {{WM_VSCROLL, SB_LINEUP}, {WM_VSCROLL, SB_ENDSCROLL}}, SB_VERT, 40},
        {"up arrow at the start", {208, 5}, 0, {{WM_VSCROLL, SB_LINEUP}, {WM_VSCROLL, SB_ENDSCROLL}}, SB_VERT, 0},
        {"track below the thumb", {208, 100}, 0, {{WM_VSCROLL, SB_PAGEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}, SB_VERT, 100},
        {"track above the thumb", {208, 20}, 900, {{WM_VSCROLL, SB_PAGEUP}, {WM_VSCROLL, SB_ENDSCROLL}}, SB_VERT, 800},
        {"right arrow", {190, 158}, 0, {{WM_HSCROLL, SB_LINERIGHT}, {WM_HSCROLL, SB_ENDSCROLL}}, SB_HORZ, 10},
        {"track right of the thumb",
         {150, 158},
         0,
         {{WM_HSCROLL, SB_PAGERIGHT}, {WM_HSCROLL, SB_ENDSCROLL}},
         SB_HORZ,
         100},
        {"the corner", {208, 158}, 0, {}, SB_VERT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScrolledWnd wnd;
        wnd.Make();
        wnd.SetScrollPos(c.bar, c.startPosition);
        wnd.m_scrolls.clear();
        MousePress(wnd, wnd.Screen(c.window.x(), c.window.y()));
        MouseRelease(wnd, wnd.Screen(c.window.x(), c.window.y()));
        EXPECT_EQ(wnd.m_scrolls, c.expected);
        EXPECT_EQ(wnd.GetScrollPos(c.bar), c.position);
        EXPECT_EQ(wnd.Count(WM_LBUTTONUP), 0) << "the bar's press is not the window's";
    }
}

TEST_F(CScrollBarTest, HoldingAnArrowRepeatsUntilTheRelease)
{
    CScrolledWnd wnd;
    wnd.Make();
    MousePress(wnd, wnd.Screen(208, 140));
    ASSERT_TRUE(PumpUntil([&] { return wnd.m_scrolls.size() >= 3; }));
    MouseRelease(wnd, wnd.Screen(208, 140));
    const std::size_t lines = wnd.m_scrolls.size() - 1;
    EXPECT_EQ(wnd.m_scrolls.back(), (Scroll{WM_VSCROLL, SB_ENDSCROLL}));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), static_cast<int>(lines) * LINE);
    PumpFor(2 * CScrollBarTracker::REPEAT_MS);
    EXPECT_EQ(wnd.m_scrolls.size(), lines + 1) << "nothing after the release";
}

TEST_F(CScrollBarTest, DraggingTheThumbTracksThenSetsThePosition)
{
    CScrolledWnd wnd;
    wnd.Make();
    // The thumb lies at 17-28 of the vertical bar; drag it down by 42 pixels,
    // with the window's mouse messages held back meanwhile.
    MousePress(wnd, wnd.Screen(208, 20));
    MouseMove(wnd, wnd.Screen(208, 41), Qt::LeftButton);
    MouseMove(wnd, wnd.Screen(260, 62), Qt::LeftButton); // off the bar: the thumb follows along the bar
    SCROLLINFO info;
    wnd.GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS);
    EXPECT_EQ(info.nTrackPos, (42 * 900 + 52) / 105);
    MouseRelease(wnd, wnd.Screen(260, 62));
    const std::vector<Scroll> expected = {{WM_VSCROLL, SB_THUMBTRACK},
                                          {WM_VSCROLL, SB_THUMBTRACK},
                                          {WM_VSCROLL, SB_THUMBPOSITION},
                                          {WM_VSCROLL, SB_ENDSCROLL}};
    EXPECT_EQ(wnd.m_scrolls, expected);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), (42 * 900 + 52) / 105);
    EXPECT_EQ(wnd.Count(WM_MOUSEMOVE), 0);
    EXPECT_EQ(wnd.Count(WM_LBUTTONUP), 0);

    // The thumb is drawn where the position puts it.
    wnd.UpdateWindow();
    EXPECT_EQ(QColor(wnd.GetSurface().pixel(208, 17 + 42 + 5)), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(CScrollBarTest, ABarWithNothingToScrollHidesOrStaysDisabled)
{
    CScrolledWnd wnd;
    wnd.Make();
    // A page as large as the range hides the horizontal bar: the client
    // area grows by its room and the window hears of it.
    wnd.SetRange(SB_HORZ, 100, 100);
    EXPECT_FALSE(wnd.GetStyle() & WS_HSCROLL);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 167));
    ASSERT_TRUE(wnd.Last(WM_SIZE).has_value());
    EXPECT_EQ(wnd.Last(WM_SIZE)->lParam, MAKELPARAM(200, 167));

    // A range beyond the page brings it back.
    wnd.SetRange(SB_HORZ, 400, 100);
    EXPECT_TRUE(wnd.GetStyle() & WS_HSCROLL);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 150));

    // With SIF_DISABLENOSCROLL the bar stays, drawn without a thumb, and takes no clicks.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 100;
    wnd.SetScrollInfo(SB_VERT, &info);
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
    wnd.UpdateWindow();
    EXPECT_EQ(QColor(wnd.GetSurface().pixel(208, 22)), QColor(0xE2, 0xE2, 0xE2)) << "no thumb";
    EXPECT_EQ(QColor(wnd.GetSurface().pixel(208, 8)), QColor(190, 190, 190)) << "greyed arrow";
    wnd.m_scrolls.clear();
    MousePress(wnd, wnd.Screen(208, 140));
    MouseRelease(wnd, wnd.Screen(208, 140));
    EXPECT_TRUE(wnd.m_scrolls.empty());
}

} // namespace
