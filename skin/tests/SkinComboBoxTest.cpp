#include "skin/SkinComboBox.h"
#include "skin/SkinMessages.h"
#include "skin/tests/SkinTestPictures.h"

#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <string>
#include <vector>

namespace {

const QColor SELECTED_BACK(56, 184, 209);
const QColor FRAME_NORMAL(CSkinTestPictures::Colour("ComboBox/frameBorderEffect_normalDraw.png"));
const QColor FRAME_DOWN(CSkinTestPictures::Colour("ComboBox/frameBorderEffect_mouseDownDraw.png"));
const QColor ARROW_NORMAL(CSkinTestPictures::Colour("ComboBox/inputbtn_normal.png"));
const QColor ARROW_DOWN(CSkinTestPictures::Colour("ComboBox/inputbtn_down.png"));
// The program has no hover arrow of its own; the test gives it one so that it can tell it apart.
const QColor ARROW_HOVER(200, 200, 0);
constexpr int DEVICE_WIDTH = 412;
constexpr int DEVICE_HEIGHT = 24;
// Client points of a device combo (412 x 24, arrow width 23).
const CPoint FRAME_POINT(1, 12);
const CPoint ARROW_POINT(400, 12);
const CPoint TEXT_POINT(60, 12);
// Where the arrow picture lands: x 387-409, y 2-21.
const CPoint ARROW_PICTURE_POINT(398, 12);

class CSkinComboBoxTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_pictures.Write("ComboBox/inputbtn_hover.png", 23, 20, ARROW_HOVER);
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 500, 400));
        ASSERT_TRUE(m_other.CreateChild(m_parent, 10, 300, 50, 20, 77));
    }
    void TearDown() override
    {
        m_combo.reset();
        m_other.DestroyWindow();
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }

    // A device combo as the main dialog makes it: 412 x 24, arrow width 23,
    // items 22 high, the program's frame and arrow pictures (a hover arrow
    // of its own here, so the test can tell it apart).
    CSkinComboBox& MakeCombo(bool readOnly, int arrowWidth = 23, int fieldHeight = DEVICE_HEIGHT - 6)
    {
        m_combo = std::make_unique<CSkinComboBox>();
        EXPECT_TRUE(m_combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE |
                                        CBS_HASSTRINGS | CBS_SORT,
                                    CRect(20, 20, 20 + DEVICE_WIDTH, 220), &m_parent, 1006));
        m_combo->SetArrowWidth(arrowWidth);
        m_combo->SetListItemHeight(22);
        m_combo->SetItemHeight(-1, fieldHeight);
        const RECT margins{3, 3, 3, 3};
        EXPECT_TRUE(
            m_combo->SetFrameNormalImage(m_pictures.PathOf("ComboBox/frameBorderEffect_normalDraw.png"), &margins));
        EXPECT_TRUE(
            m_combo->SetFrameDownImage(m_pictures.PathOf("ComboBox/frameBorderEffect_mouseDownDraw.png"), &margins));
        EXPECT_TRUE(m_combo->SetArrowNormalImage(m_pictures.PathOf("ComboBox/inputbtn_normal.png")));
        EXPECT_TRUE(m_combo->SetArrowHoverImage(m_pictures.PathOf("ComboBox/inputbtn_hover.png")));
        EXPECT_TRUE(m_combo->SetArrowDownImage(m_pictures.PathOf("ComboBox/inputbtn_down.png")));
        for (const char* name : {"Camera B", "Camera A", "Camera C"}) {
            m_combo->AddString(name);
        }
        if (readOnly) {
            m_combo->m_edit.SetReadOnly(TRUE);
        }
        m_combo->UpdateWindow();
        return *m_combo;
    }
    QPoint Screen(const CPoint& client) const { return ScreenPoint(*m_combo, client.x, client.y); }
    QPoint ListPoint(int item) const
    {
        CRect rect;
        m_combo->m_listBox.GetItemRect(item, &rect);
        return ScreenPoint(m_combo->m_listBox, 10, rect.top + rect.Height() / 2);
    }
    QPoint Away() const { return ScreenPoint(m_parent, 480, 380); }
    QColor FramePixel() const { return m_combo->GetSurface().pixelColor(1, 1); }
    QColor ArrowPixel() const { return m_combo->GetSurface().pixelColor(ARROW_PICTURE_POINT.x, ARROW_PICTURE_POINT.y); }
    void Settle()
    {
        PumpFor(30);
        m_combo->UpdateWindow();
    }

    CSkinTestPictures m_pictures;
    CProbeWnd m_parent{{WM_SKINCOMBO_NOTIFY}};
    CProbeWnd m_other;
    std::unique_ptr<CSkinComboBox> m_combo;
};

enum class EStep
{
    MoveFrame,
    MoveArrow,
    MoveText,
    MoveList,
    MoveAway,
    ClickArrow,
    ClickText,
    PressAway,
};

TEST_F(CSkinComboBoxTest, TheMouseDrivesTheHotFrameAndTheArrowPictures)
{
    struct SCase
    {
        const char* name;
        std::vector<EStep> steps;
        bool dropped;
        bool inside;
        bool hover;
        bool pressed;
        QColor frame;
        QColor arrow;
    };
    using enum EStep;
    const QColor& normal = FRAME_NORMAL;
    const QColor& hot = FRAME_DOWN;
    const SCase cases[] = {
        {"resting", {}, false, false, false, false, normal, ARROW_NORMAL},
        {"over the frame", {MoveFrame}, false, true, false, false, hot, ARROW_NORMAL},
        {"over the arrow", {MoveFrame, MoveArrow}, false, true, true, false, hot, ARROW_HOVER},
        {"back off the arrow", {MoveArrow, MoveFrame}, false, true, false, false, hot, ARROW_NORMAL},
        {"over the text", {MoveText}, false, true, false, false, hot, ARROW_NORMAL},
        {"a press on the arrow opens the list", {MoveArrow, ClickArrow}, true, true, true, true, hot, ARROW_DOWN},
        {"into the open list", {MoveArrow, ClickArrow, MoveList}, true, true, true, true, hot, ARROW_DOWN},
        {"a press outside closes the list",
         {MoveArrow, ClickArrow, MoveList, PressAway},
         false,
         false,
         false,
         false,
         normal,
         ARROW_NORMAL},
        {"a second press on the arrow closes it",
         {MoveArrow, ClickArrow, ClickArrow},
         false,
         false,
         false,
         false,
         normal,
         ARROW_NORMAL},
        {"a press on the text edits", {MoveText, ClickText}, false, true, false, false, hot, ARROW_NORMAL},
        {"leaving", {MoveFrame, MoveArrow, MoveAway}, false, false, false, false, normal, ARROW_NORMAL},
        {"leaving the text", {MoveText, MoveAway}, false, false, false, false, normal, ARROW_NORMAL},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        MouseMove(m_parent, Away());
        CSkinComboBox& combo = MakeCombo(false);
        CWnd& list = combo.m_listBox;
        for (const EStep step : c.steps) {
            switch (step) {
            case MoveFrame:
                MouseMove(m_parent, Screen(FRAME_POINT));
                break;
            case MoveArrow:
                MouseMove(m_parent, Screen(ARROW_POINT));
                break;
            case MoveText:
                MouseMove(m_parent, Screen(TEXT_POINT));
                break;
            case MoveList:
                MouseMove(list, ListPoint(0));
                break;
            case MoveAway:
                MouseMove(m_parent, Away());
                break;
            case ClickArrow:
                MousePress(m_parent, Screen(ARROW_POINT));
                MouseRelease(m_parent, Screen(ARROW_POINT));
                break;
            case ClickText:
                MousePress(m_parent, Screen(TEXT_POINT));
                MouseRelease(m_parent, Screen(TEXT_POINT));
                break;
            case PressAway:
                MousePress(m_parent, Away());
                MouseRelease(m_parent, Away());
                break;
            }
            Settle();
        }
        EXPECT_EQ(combo.GetDroppedState() != FALSE, c.dropped);
        EXPECT_EQ(combo.IsMouseInside(), c.inside);
        EXPECT_EQ(combo.IsArrowHover(), c.hover);
        EXPECT_EQ(combo.IsArrowPressed(), c.pressed);
        EXPECT_EQ(FramePixel(), c.frame);
        EXPECT_EQ(ArrowPixel(), c.arrow);
        if (c.steps.size() == 2 && c.steps[1] == ClickText) {
            EXPECT_EQ(CWnd::GetFocus(), &combo.m_edit) << "the text part takes the focus for editing";
        }
        m_combo.reset();
    }
}

TEST_F(CSkinComboBoxTest, AReadOnlyEditPartIsAFaceThatTogglesTheList)
{
    CSkinComboBox& combo = MakeCombo(true);
    CSkinComboBox_Edit& edit = combo.m_edit;
    combo.SetCurSel(0);
    EXPECT_EQ(edit.GetWindowText(), "Camera A");
    m_other.SetFocus();

    struct SPress
    {
        CPoint point;
        bool dropped;
    };
    // Presses anywhere: on the text, the frame, the arrow; each toggles.
    const SPress presses[] = {{TEXT_POINT, true}, {TEXT_POINT, false}, {FRAME_POINT, true}, {ARROW_POINT, false}};
    for (const SPress& p : presses) {
        MousePress(m_parent, Screen(p.point));
        EXPECT_EQ(combo.GetDroppedState() != FALSE, p.dropped) << p.point.x;
        EXPECT_EQ(combo.IsArrowPressed(), p.dropped);
        MouseRelease(m_parent, Screen(p.point));
        EXPECT_NE(CWnd::GetFocus(), &edit) << "the face never keeps the focus";
        int start = -1;
        int end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, end) << "nothing is selected";
    }
    Settle();
    EXPECT_FALSE(combo.IsArrowPressed());
    EXPECT_EQ(ArrowPixel(), ARROW_NORMAL) << "closing the list puts the arrow back";

    // The focus goes back where it came from; no selection, no double click.
    m_other.SetFocus();
    edit.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &m_other);
    EXPECT_EQ(edit.SendMessage(EM_SETSEL, 0, -1), 1);
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, end);
    edit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(combo.GetDroppedState()) << "a double click is ignored";
}

TEST_F(CSkinComboBoxTest, ARightButtonReleaseOverTheListReachesTheParent)
{
    CSkinComboBox& combo = MakeCombo(true);
    combo.ShowDropDown(TRUE);
    CSkinComboBox_ListBox& list = combo.m_listBox;
    MousePress(list, ListPoint(1), Qt::RightButton);
    MouseRelease(list, ListPoint(1), Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_SKINCOMBO_NOTIFY) == 1; }));
    EXPECT_EQ(m_parent.Last(WM_SKINCOMBO_NOTIFY)->wParam, 1u);
    // Below the last item: -1.
    CRect last;
    list.GetItemRect(list.GetCount() - 1, &last);
    list.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, last.bottom + 5));
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_SKINCOMBO_NOTIFY) == 2; }));
    EXPECT_EQ(m_parent.Last(WM_SKINCOMBO_NOTIFY)->wParam, static_cast<WPARAM>(-1));
    EXPECT_TRUE(combo.GetDroppedState()) << "the right button leaves the list open";

    // An empty list has no item under any point.
    combo.ShowDropDown(FALSE);
    combo.ResetContent();
    combo.ShowDropDown(TRUE);
    const QPoint inside = ScreenPoint(list, 10, 5);
    MousePress(list, inside, Qt::RightButton);
    MouseRelease(list, inside, Qt::RightButton);
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_SKINCOMBO_NOTIFY) == 3; }));
    EXPECT_EQ(m_parent.Last(WM_SKINCOMBO_NOTIFY)->wParam, static_cast<WPARAM>(-1));
}

TEST_F(CSkinComboBoxTest, TheDropListDrawsItsItemsWithAOnePixelMargin)
{
    CSkinComboBox& combo = MakeCombo(true);
    combo.SetCurSel(1);
    combo.ShowDropDown(TRUE);
    CSkinComboBox_ListBox& list = combo.m_listBox;
    list.UpdateWindow();
    combo.UpdateWindow();
    const QImage surface = list.GetSurface();
    CRect client;
    list.GetClientRect(&client);
    POINT origin{0, 0};
    list.ClientToScreen(&origin);
    CRect window;
    list.GetWindowRect(&window);
    const int offsetX = origin.x - window.left;
    const int offsetY = origin.y - window.top;
    CRect selected;
    list.GetItemRect(1, &selected);
    selected.OffsetRect(offsetX, offsetY);
    const QColor white(255, 255, 255);
    // The margin: the first and last column and row of the item rectangle.
    for (int y = selected.top; y < selected.bottom; ++y) {
        EXPECT_EQ(surface.pixelColor(selected.left, y), white) << y;
        EXPECT_EQ(surface.pixelColor(selected.right - 1, y), white) << y;
    }
    for (int x = selected.left; x < selected.right; x += 5) {
        EXPECT_EQ(surface.pixelColor(x, selected.top), white) << x;
        EXPECT_EQ(surface.pixelColor(x, selected.bottom - 1), white) << x;
    }
    // Inside: the accent, with white text on it; the other items are white with dark text.
    EXPECT_EQ(surface.pixelColor(selected.left + 1, selected.top + 1), SELECTED_BACK);
    EXPECT_EQ(surface.pixelColor(selected.right - 2, selected.bottom - 2), SELECTED_BACK);
    int lightTextPixels = 0;
    int accentPixels = 0;
    for (int y = selected.top + 1; y < selected.bottom - 1; ++y) {
        for (int x = selected.left + 1; x < selected.right - 1; ++x) {
            const QColor c = surface.pixelColor(x, y);
            lightTextPixels += c.red() > 200 ? 1 : 0;
            accentPixels += c == SELECTED_BACK ? 1 : 0;
        }
    }
    EXPECT_GT(lightTextPixels, 10) << "light text on the accent";
    EXPECT_GT(accentPixels, (selected.Width() - 2) * (selected.Height() - 2) / 2);
    CRect first;
    list.GetItemRect(0, &first);
    first.OffsetRect(offsetX, offsetY);
    int darkest = 255;
    for (int y = first.top; y < first.bottom; ++y) {
        for (int x = first.left; x < first.right; ++x) {
            const QColor c = surface.pixelColor(x, y);
            EXPECT_EQ(c.red(), c.blue()) << "grey text on white only";
            darkest = std::min(darkest, c.red());
        }
    }
    EXPECT_LE(darkest, 100) << "the item text is drawn in the dark normal text colour";
    // The combo frames its open list in the list's border colour.
    EXPECT_EQ(surface.pixelColor(0, 0), QColor(200, 200, 200));
    EXPECT_EQ(surface.pixelColor(window.Width() - 1, window.Height() / 2), QColor(200, 200, 200));
}

TEST_F(CSkinComboBoxTest, TheEditAndArrowFollowTheSize)
{
    struct SCase
    {
        const char* name;
        int arrowWidth;
        int fieldHeight;
        CRect arrow;
    };
    const SCase cases[] = {
        {"device combo", 23, 18, CRect(387, 0, 410, 24)},
        {"login combo", 25, 21, CRect(385, 0, 410, 27)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinComboBox& combo = MakeCombo(false, c.arrowWidth, c.fieldHeight);
        CRect client;
        combo.GetClientRect(&client);
        EXPECT_EQ(client, CRect(0, 0, DEVICE_WIDTH, c.fieldHeight + 6));
        EXPECT_EQ(combo.GetArrowRect(), c.arrow);
        CRect edit;
        combo.m_edit.GetWindowRect(&edit);
        combo.ScreenToClient(&edit);
        EXPECT_EQ(edit.right, c.arrow.left) << "the text ends where the arrow begins";
        EXPECT_EQ(edit.top, client.bottom - edit.bottom) << "the text line is centred";
        EXPECT_GT(edit.Height(), 8);
        EXPECT_LE(edit.Height(), client.Height() - 6);
        // The arrow's hot area is the arrow rectangle's width from the right edge.
        const int w = client.Width();
        const int h = client.Height();
        struct SHit
        {
            int x, y;
            bool hit;
        };
        const SHit hits[] = {{w - c.arrowWidth - 1, h / 2, true},
                             {w - c.arrowWidth - 2, h / 2, false},
                             {w - 1, h / 2, true},
                             {w - 5, 0, false},
                             {w - 5, 1, true},
                             {w - 5, h - 1, true}};
        for (const SHit& hit : hits) {
            EXPECT_EQ(combo.HitTestArrow(hit.x, hit.y), hit.hit) << hit.x << "," << hit.y;
        }
        m_combo.reset();
    }
    // Without an edit part the whole control is the arrow.
    CSkinComboBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(20, 100, 220, 300),
                            &m_parent, 1007));
    EXPECT_TRUE(list.HitTestArrow(5, 5));
    list.DestroyWindow();
}

TEST_F(CSkinComboBoxTest, APictureThatCannotBeLoadedLeavesItsPartUndrawn)
{
    CSkinComboBox& combo = MakeCombo(false);
    EXPECT_FALSE(combo.SetArrowDownImage(m_pictures.PathOf("ComboBox/missing.png")));
    EXPECT_FALSE(combo.SetFrameDownImage(m_pictures.PathOf("ComboBox/missing.png"), nullptr));
    MouseMove(m_parent, Screen(ARROW_POINT));
    MousePress(m_parent, Screen(ARROW_POINT));
    MouseRelease(m_parent, Screen(ARROW_POINT));
    Settle();
    ASSERT_TRUE(combo.GetDroppedState()) << "the control still works";
    ASSERT_TRUE(combo.IsArrowPressed());
    EXPECT_EQ(ArrowPixel(), FRAME_NORMAL) << "no pressed arrow: the frame shows through";
    EXPECT_EQ(FramePixel(), FRAME_NORMAL) << "no hot frame: the normal frame stands in";
    combo.ShowDropDown(FALSE);

    // Without a normal arrow there is no arrow rectangle: nothing is drawn there.
    EXPECT_FALSE(combo.SetArrowNormalImage(m_pictures.PathOf("ComboBox/none.png")));
    MouseMove(m_parent, Screen(ARROW_POINT));
    Settle();
    ASSERT_TRUE(combo.IsArrowHover());
    EXPECT_EQ(ArrowPixel(), FRAME_NORMAL);
    // A later call replaces a picture.
    EXPECT_TRUE(combo.SetArrowNormalImage(m_pictures.PathOf("ComboBox/inputbtn_down.png")));
    EXPECT_TRUE(combo.SetArrowHoverImage(m_pictures.PathOf("ComboBox/inputbtn_down.png")));
    combo.RedrawWindow();
    EXPECT_EQ(ArrowPixel(), ARROW_DOWN);
}

TEST_F(CSkinComboBoxTest, TheStandardPicturesComeFromTheProgramFolder)
{
    CSkinComboBox& combo = MakeCombo(false);
    EXPECT_TRUE(combo.SetStandardPictures("ComboBox"));
    MouseMove(m_parent, Screen(ARROW_POINT));
    Settle();
    ASSERT_TRUE(combo.IsArrowHover());
    EXPECT_EQ(ArrowPixel(), ARROW_NORMAL) << "the normal arrow stands for the hover arrow";
    EXPECT_EQ(FramePixel(), FRAME_DOWN);
    // The media settings take their frames from images/Edit/, missing here.
    EXPECT_FALSE(combo.SetStandardPictures("Edit"));
    combo.RedrawWindow();
    EXPECT_EQ(FramePixel(), QColor(Qt::white)) << "no frame is drawn";
    EXPECT_EQ(ArrowPixel(), ARROW_NORMAL) << "the arrows still load";
}

TEST_F(CSkinComboBoxTest, ATemplateComboIsTakenOverWhenSubclassed)
{
    CComboBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                             CRect(20, 100, 20 + DEVICE_WIDTH, 300), &m_parent, 1020));
    {
        CSkinComboBox skinned;
        skinned.SetListItemHeight(25);
        ASSERT_TRUE(skinned.SubclassWindow(plain.m_hWnd));
        COMBOBOXINFO info;
        ASSERT_TRUE(skinned.GetComboBoxInfo(&info));
        EXPECT_EQ(skinned.m_edit.m_hWnd, info.hwndItem);
        EXPECT_EQ(skinned.m_listBox.m_hWnd, info.hwndList);
        skinned.AddString("user");
        EXPECT_EQ(skinned.GetItemHeight(0), 25) << "items are measured by the skinned combo";
        skinned.ShowDropDown(TRUE);
        skinned.ShowDropDown(FALSE);
        EXPECT_FALSE(skinned.IsArrowPressed());
    }
    EXPECT_TRUE(IsWindow(plain.m_hWnd)) << "the window stays with its creator";
    EXPECT_EQ(plain.GetCount(), 1);
    plain.DestroyWindow();
}

} // namespace
