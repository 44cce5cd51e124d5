#include "framework/window/Menu.h"
#include "framework/window/MenuWindow.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include "framework/gfx/MnemonicText.h"

#include <QImage>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

constexpr UINT ID_FIRST = 501;
constexpr UINT ID_SECOND = 502;
constexpr UINT ID_NESTED = 601;

// Clicks an item of a menu level once the menu is up.
void ClickItemLater(int level, int index, Qt::MouseButton button = Qt::LeftButton)
{
    QTimer::singleShot(20, [level, index, button] {
        auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(level)));
        ASSERT_NE(window, nullptr);
        const CRect item = window->ItemRect(index);
        const QPoint at = ScreenPoint(*window, item.left + 5, item.top + item.Height() / 2);
        MouseMove(*window, at);
        MousePress(*window, at, button);
        MouseRelease(*window, at, button);
    });
}

// A menu that measures and draws its owner-drawn items itself.
class CSkinnedMenu : public CMenu
{
public:
    int m_drawn = 0;
    void MeasureItem(MEASUREITEMSTRUCT* item) override
    {
        item->itemHeight = 30;
        item->itemWidth = 120;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        ++m_drawn;
        item->hDC->FillSolidRect(item->rcItem, (item->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(240, 240, 240));
    }
};

class CMenuTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_owner.CreateTop(50, 50, 400, 300));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        CGuiTest::TearDown();
    }
    // "First", then "More" opening nested, which holds "Nested".
    static void MakeFirstAndMore(CMenu& menu, CMenu& nested)
    {
        nested.CreatePopupMenu();
        nested.AppendMenu(MF_STRING, ID_NESTED, "Nested");
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_FIRST, "First");
        menu.AppendMenu(MF_POPUP, &nested, "More");
    }

    CProbeWnd m_owner{{WM_COMMAND, WM_MEASUREITEM, WM_DRAWITEM}};
};

// The menu window of a level as it appears, after painting what is pending.
QImage MenuLevelImage(int level)
{
    CWnd* window = CWnd::FromHandle(CMenu::TrackingWindow(level));
    if (window == nullptr) {
        return {};
    }
    window->UpdateWindow();
    return window->RenderWindow().convertToFormat(QImage::Format_RGB32);
}

// Whether the two outer rings of pixels all have the colour.
bool FrameIs(const QImage& image, QRgb colour)
{
    if (image.width() < 4 || image.height() < 4) {
        return false;
    }
    for (int ring = 0; ring < 2; ++ring) {
        for (int x = ring; x < image.width() - ring; ++x) {
            if (image.pixel(x, ring) != colour || image.pixel(x, image.height() - 1 - ring) != colour) {
                return false;
            }
        }
        for (int y = ring; y < image.height() - ring; ++y) {
            if (image.pixel(ring, y) != colour || image.pixel(image.width() - 1 - ring, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

// Pixels darker than mid-grey inside a rectangle: how heavy a text is drawn.
int DarkPixels(const QImage& image, const CRect& rect)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(CMenuTest, TheChosenCommandIsReturnedOrPostedToTheOwner)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FIRST, "First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_SECOND, "Second");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 503, "Greyed");

    ClickItemLater(0, 2);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), static_cast<BOOL>(ID_SECOND));
    EXPECT_EQ(m_owner.Count(WM_COMMAND), 0);

    ClickItemLater(0, 0, Qt::RightButton);
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 100, 100, &m_owner));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_COMMAND) == 1; }));
    EXPECT_EQ(LOWORD(m_owner.Last(WM_COMMAND)->wParam), static_cast<int>(ID_FIRST));

    // Separators and greyed items choose nothing; a click outside closes the menu.
    QTimer::singleShot(20, [] {
        auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
        ASSERT_NE(window, nullptr);
        for (int index : {1, 3}) {
            const CRect item = window->ItemRect(index);
            MousePress(*window, ScreenPoint(*window, 5, item.top + 2));
            MouseRelease(*window, ScreenPoint(*window, 5, item.top + 2));
        }
        EXPECT_NE(CMenu::TrackingWindow(0), nullptr);
        MousePress(*window, QPoint(700, 500));
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), 0);
    EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
}

TEST_F(CMenuTest, TheKeyboardMovesChoosesAndCloses)
{
    CMenu nested;
    nested.CreatePopupMenu();
    nested.AppendMenu(MF_STRING, ID_NESTED, "Nested");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FIRST, "First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 503, "Greyed");
    menu.AppendMenu(MF_STRING, ID_SECOND, "Second");
    menu.AppendMenu(MF_POPUP, &nested, "More");
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        BOOL expected;
    };
    const std::vector<Case> cases = {
        {"down twice skips separator and greyed item", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, ID_SECOND},
        {"up wraps to the last item and right opens it", {Qt::Key_Up, Qt::Key_Right, Qt::Key_Return}, ID_NESTED},
        {"left closes the sub-menu only",
         {Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return},
         ID_SECOND},
        {"escape", {Qt::Key_Down, Qt::Key_Escape}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(20, [this, &c] {
            for (int key : c.keys) {
                QTest::keyClick(m_owner.GetWidget(), static_cast<Qt::Key>(key));
            }
        });
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), c.expected);
        EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
    }
}

TEST_F(CMenuTest, SubMenusOpenOnHoverAndReturnTheirCommands)
{
    CMenu nested;
    CMenu menu;
    MakeFirstAndMore(menu, nested);
    QTimer::singleShot(20, [] {
        auto* top = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
        ASSERT_NE(top, nullptr);
        const CRect more = top->ItemRect(1);
        MouseMove(*top, ScreenPoint(*top, 10, more.top + 3));
        ASSERT_NE(CMenu::TrackingWindow(1), nullptr) << "the sub-menu did not open";
        ClickItemLater(1, 0);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), static_cast<BOOL>(ID_NESTED));
}

TEST_F(CMenuTest, DestroyingTheOwnerWhileItsMenuIsOpenEndsTheMenu)
{
    CMenu nested;
    CMenu menu;
    MakeFirstAndMore(menu, nested);
    for (bool subMenuOpen : {false, true}) {
        SCOPED_TRACE(subMenuOpen ? "sub-menu open" : "one level");
        CProbeWnd owner;
        ASSERT_TRUE(owner.CreateTop(60, 60, 300, 200));
        QTimer::singleShot(20, [&owner, subMenuOpen] {
            auto* top = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
            ASSERT_NE(top, nullptr);
            if (subMenuOpen) {
                MouseMove(*top, ScreenPoint(*top, 10, top->ItemRect(1).top + 3));
                ASSERT_NE(CMenu::TrackingWindow(1), nullptr);
            }
            owner.DestroyWindow();
        });
        // Ends a menu the owner's going left open, well before the watchdog.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [] { CMenu::EndTracking(); });
        fallback.start(1000);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner), 0);
        EXPECT_TRUE(fallback.isActive()) << "the menu stayed open without its windows";
        EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
    }
}

TEST_F(CMenuTest, OwnerDrawnItemsGoToTheMenuObjectFirstThenTheOwner)
{
    struct Case
    {
        const char* name;
        bool skinned;
    };
    for (const Case& c : {Case{"menu draws itself", true}, Case{"owner draws", false}}) {
        SCOPED_TRACE(c.name);
        m_owner.Clear();
        m_owner.m_handler = [](CProbeWnd&, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_MEASUREITEM) {
                auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                EXPECT_EQ(item->CtlType, ODT_MENU);
                item->itemHeight = 24;
                item->itemWidth = 90;
                return TRUE;
            }
            return std::nullopt;
        };
        CSkinnedMenu skinned;
        CMenu plain;
        CMenu& menu = c.skinned ? static_cast<CMenu&>(skinned) : plain;
        menu.CreatePopupMenu();
        menu.AppendOwnerDrawItem(0, ID_FIRST, 0x1234);
        menu.AppendOwnerDrawItem(0, ID_SECOND, 0x5678);
        int height = 0;
        QTimer::singleShot(20, [&height] {
            CWnd* window = CWnd::FromHandle(CMenu::TrackingWindow(0));
            ASSERT_NE(window, nullptr);
            window->UpdateWindow();
            CRect rect;
            window->GetWindowRect(&rect);
            height = rect.Height();
            CMenu::EndTracking();
        });
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), 0);
        const int rowHeight = c.skinned ? 30 : 24;
        EXPECT_EQ(height, 2 * rowHeight + 4);
        EXPECT_EQ(m_owner.Count(WM_MEASUREITEM), c.skinned ? 0 : 2);
        if (c.skinned) {
            EXPECT_EQ(skinned.m_drawn, 2);
        } else {
            ASSERT_GE(m_owner.Count(WM_DRAWITEM), 2);
        }
    }
}

TEST_F(CMenuTest, TheFrameHasTheMenusColourAlsoAroundItsSubMenu)
{
    for (const COLORREF colour : {CMenu::DEFAULT_FRAME_COLOUR, RGB(255, 255, 255), RGB(200, 30, 40)}) {
        SCOPED_TRACE(colour);
        CMenu nested;
        CMenu menu;
        MakeFirstAndMore(menu, nested);
        if (colour != CMenu::DEFAULT_FRAME_COLOUR) {
            menu.SetFrameColour(colour);
        }
        EXPECT_EQ(nested.GetFrameColour(), CMenu::DEFAULT_FRAME_COLOUR) << "the sub-menu keeps its own setting";
        QImage top;
        QImage sub;
        QTimer::singleShot(20, [&] {
            auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
            ASSERT_NE(window, nullptr);
            MouseMove(*window, ScreenPoint(*window, 10, window->ItemRect(1).top + 3));
            top = MenuLevelImage(0);
            sub = MenuLevelImage(1);
            CMenu::EndTracking();
        });
        menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner);
        const QRgb expected = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        EXPECT_TRUE(FrameIs(top, expected));
        EXPECT_TRUE(FrameIs(sub, expected)) << "the sub-menu has the frame of the menu that opened it";
        ASSERT_GT(top.width(), 10);
        EXPECT_EQ(top.pixel(2, 4), qRgb(255, 255, 255)) << "the frame is two pixels";
    }
}

TEST_F(CMenuTest, AnOwnerDrawnEntryInsertedByPositionOpensItsSubMenu)
{
    CMenu nested;
    nested.CreatePopupMenu();
    nested.AppendMenu(MF_STRING, ID_NESTED, "Nested");
    CSkinnedMenu menu;
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(0, ID_FIRST, 0x1111);
    menu.AppendOwnerDrawItem(0, ID_SECOND, 0x2222);
    EXPECT_FALSE(menu.InsertOwnerDrawItem(0, MF_BYPOSITION | MF_POPUP, 0x7777, 0x3333)) << "no such sub-menu";
    // A position past the end appends.
    ASSERT_TRUE(menu.InsertOwnerDrawItem(0x1303, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP,
                                         reinterpret_cast<UINT_PTR>(nested.m_hMenu), 0x3333));
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetSubMenu(2), &nested);
    EXPECT_EQ(menu.Items()[2].data, 0x3333u);
    EXPECT_EQ(menu.GetMenuItemID(2), static_cast<UINT>(-1));

    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "posted" : "returned");
        m_owner.Clear();
        QTimer::singleShot(20, [] {
            auto* top = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
            ASSERT_NE(top, nullptr);
            MouseMove(*top, ScreenPoint(*top, 10, top->ItemRect(2).top + 3));
            ASSERT_NE(CMenu::TrackingWindow(1), nullptr) << "the owner-drawn entry did not open its sub-menu";
            ClickItemLater(1, 0);
        });
        if (posted) {
            EXPECT_TRUE(menu.TrackPopupMenu(0, 100, 100, &m_owner));
            ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_COMMAND) == 1; }));
            EXPECT_EQ(LOWORD(m_owner.Last(WM_COMMAND)->wParam), static_cast<int>(ID_NESTED));
        } else {
            EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), static_cast<BOOL>(ID_NESTED));
        }
    }
}

TEST_F(CMenuTest, TheDefaultItemIsDrawnBoldAndOwnerDrawnOnesSeeIt)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FIRST, "Open the viewer");
    menu.AppendMenu(MF_STRING, ID_SECOND, "Open the viewer");
    EXPECT_EQ(menu.GetDefaultItem(), static_cast<UINT>(-1));
    ASSERT_TRUE(menu.SetDefaultItem(ID_SECOND));
    ASSERT_TRUE(menu.SetDefaultItem(0, TRUE)) << "one default: the first replaces the second";
    EXPECT_EQ(menu.GetDefaultItem(), ID_FIRST);
    EXPECT_EQ(menu.GetDefaultItem(TRUE), 0u);
    EXPECT_FALSE(menu.SetDefaultItem(999));
    int boldDark = 0;
    int plainDark = 0;
    QTimer::singleShot(20, [&] {
        auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
        ASSERT_NE(window, nullptr);
        const QImage image = MenuLevelImage(0);
        boldDark = DarkPixels(image, window->ItemRect(0));
        plainDark = DarkPixels(image, window->ItemRect(1));
        CMenu::EndTracking();
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner);
    EXPECT_GT(plainDark, 20) << "the text is drawn";
    EXPECT_GT(boldDark, plainDark * 6 / 5) << "the default item's text is heavier";

    // Owner-drawn: the state carries ODS_DEFAULT for the default item only.
    class CStateMenu : public CSkinnedMenu
    {
    public:
        std::map<UINT, UINT> m_states;
        void DrawItem(DRAWITEMSTRUCT* item) override { m_states[item->itemID] = item->itemState; }
    } drawn;
    drawn.CreatePopupMenu();
    drawn.AppendOwnerDrawItem(0, ID_FIRST, 1);
    drawn.AppendOwnerDrawItem(0, ID_SECOND, 2);
    drawn.SetDefaultItem(ID_SECOND);
    QTimer::singleShot(20, [] {
        MenuLevelImage(0);
        CMenu::EndTracking();
    });
    drawn.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner);
    ASSERT_EQ(drawn.m_states.size(), 2u);
    EXPECT_EQ(drawn.m_states[ID_FIRST] & ODS_DEFAULT, 0u);
    EXPECT_EQ(drawn.m_states[ID_SECOND] & ODS_DEFAULT, ODS_DEFAULT);
    ASSERT_TRUE(drawn.SetDefaultItem(static_cast<UINT>(-1)));
    EXPECT_EQ(drawn.GetDefaultItem(), static_cast<UINT>(-1));
}

TEST_F(CMenuTest, AmpersandsAreMnemonicsUnderlinedNotShown)
{
    // The same text with and without its mnemonic: the two rows differ only
    // in a thin underline, so no ampersand is drawn and nothing moves.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FIRST, "About(&A)...");
    menu.AppendMenu(MF_STRING, ID_SECOND, "About(A)...");
    menu.AppendMenu(MF_STRING, 503, "R&&D");
    menu.AppendMenu(MF_STRING, 504, "R&D");
    int differingPixels = 0;
    int differingRows = 0;
    int doubledDark = 0;
    int singleDark = 0;
    QTimer::singleShot(20, [&] {
        auto* window = dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(0)));
        ASSERT_NE(window, nullptr);
        const QImage image = MenuLevelImage(0);
        const CRect marked = window->ItemRect(0);
        const CRect plain = window->ItemRect(1);
        ASSERT_EQ(marked.Height(), plain.Height());
        for (int y = 0; y < marked.Height(); ++y) {
            int inRow = 0;
            for (int x = marked.left; x < marked.right; ++x) {
                inRow += image.pixel(x, marked.top + y) != image.pixel(x, plain.top + y) ? 1 : 0;
            }
            differingPixels += inRow;
            differingRows += inRow > 0 ? 1 : 0;
        }
        doubledDark = DarkPixels(image, window->ItemRect(2));
        singleDark = DarkPixels(image, window->ItemRect(3));
        CMenu::EndTracking();
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner);
    EXPECT_GE(differingPixels, 4) << "the mnemonic is underlined";
    EXPECT_LE(differingRows, 2) << "only the underline differs: no ampersand is drawn";
    // "&&" draws one ampersand; "&D" underlines D and draws no ampersand.
    EXPECT_GT(doubledDark, singleDark);
}

TEST_F(CMenuTest, AMnemonicKeyChoosesItsItem)
{
    struct Mnemonic
    {
        const char* text;
        char expected;
    };
    for (const Mnemonic& m : std::vector<Mnemonic>{{"关于(&A)...", 'A'},
                                                   {"&save", 'S'},
                                                   {"R&&D", 0},
                                                   {"R&&&D", 'D'},
                                                   {"end&", 0},
                                                   {"&中", 0},
                                                   {"plain", 0}}) {
        EXPECT_EQ(CMnemonicText(m.text).Key(), m.expected) << m.text;
    }

    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FIRST, "打开课件");
    menu.AppendMenu(MF_STRING, ID_SECOND, "关于(&A)...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 503, "&Greyed");
    menu.AppendMenu(MF_STRING, 504, "&Save");
    menu.AppendMenu(MF_STRING, 505, "退出课件浏览(&S)");
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        BOOL expected;
    };
    const std::vector<Case> cases = {
        {"one item has the letter: chosen at once", {Qt::Key_A}, ID_SECOND},
        {"two items share a letter: the highlight moves", {Qt::Key_S, Qt::Key_S, Qt::Key_Return}, 505},
        {"and wraps round", {Qt::Key_S, Qt::Key_S, Qt::Key_S, Qt::Key_Return}, 504},
        {"a greyed item's letter does nothing", {Qt::Key_G, Qt::Key_Escape}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(20, [this, &c] {
            for (int key : c.keys) {
                QTest::keyClick(m_owner.GetWidget(), static_cast<Qt::Key>(key));
            }
        });
        // A key that chooses nothing leaves the menu open: the watchdog ends it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { CMenu::EndTracking(); });
        watchdog.start(3000);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_owner), c.expected);
        EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
    }
}

} // namespace
