#include "skin/SkinMenu.h"
#include "skin/ImageEx.h"
#include "skin/SkinMenuString.h"
#include "skin/tests/SkinTestPictures.h"

#include "framework/window/MenuWindow.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QImage>
#include <QTest>
#include <QTimer>

#include <string>

namespace {

constexpr UINT ID_RENAME = 1025;
constexpr UINT ID_DELETE = 1026;
constexpr UINT ID_EXIT = 4865;
constexpr UINT ID_NESTED = 1027;
constexpr int ITEM_WIDTH = 160;
constexpr int ITEM_HEIGHT = 30;

const QColor ICON_NORMAL(0, 0, 200);
const QColor ICON_HOVER(0, 180, 0);
const QColor ICON_DISABLED(150, 75, 0);
const QColor BACKGROUND(230, 200, 230);
const QColor SEPARATOR(0, 150, 150);
const QColor CHECK(250, 120, 0);
const QColor ARROW(120, 0, 120);

QRgb Rgb(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Pixels inside a rectangle whose colour is within a small distance of the colour.
int PixelsNear(const QImage& image, const QRect& rect, QRgb colour, int tolerance = 60)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                                 std::abs(qBlue(p) - qBlue(colour)) <=
                             tolerance
                         ? 1
                         : 0;
        }
    }
    return count;
}

class CSkinMenuTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_normal = m_pictures.Write("menu/normal.png", 16, 16, ICON_NORMAL);
        m_hover = m_pictures.Write("menu/hover.png", 16, 16, ICON_HOVER);
        m_disabled = m_pictures.Write("menu/disabled.png", 16, 16, ICON_DISABLED);
        ASSERT_TRUE(m_owner.CreateTop(50, 50, 400, 300));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        CGuiTest::TearDown();
    }

    // What the menu draws for its item at the position in the given state.
    static QImage DrawnItem(CSkinMenu& menu, int position, UINT state, int height = ITEM_HEIGHT)
    {
        QImage image(ITEM_WIDTH, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        CDC dc;
        dc.AttachImage(&image, QPoint(0, 0), QRegion(image.rect()));
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemID = menu.GetMenuItemID(position);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state;
        draw.hDC = &dc;
        draw.rcItem = CRect(0, 0, ITEM_WIDTH, height);
        draw.itemData = menu.Items()[static_cast<std::size_t>(position)].data;
        menu.DrawItem(&draw);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    static CSize Measured(CSkinMenu& menu, int position)
    {
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = menu.GetMenuItemID(position);
        measure.itemData = menu.Items()[static_cast<std::size_t>(position)].data;
        menu.MeasureItem(&measure);
        return CSize(static_cast<int>(measure.itemWidth), static_cast<int>(measure.itemHeight));
    }

    CSkinTestPictures m_pictures;
    std::string m_normal;
    std::string m_hover;
    std::string m_disabled;
    CProbeWnd m_owner{{WM_COMMAND}};
};

TEST_F(CSkinMenuTest, ItemsAreMeasuredFromTheirTextAndTheMenusItemHeight)
{
    const std::string wide = "一个相当长的菜单项文字，比最小宽度宽得多";
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(ID_RENAME, "重命名", "", "", "");
    menu.AppendItem(ID_DELETE, wide, "", "", "");
    menu.AppendSeparator();
    CDC measuring;
    measuring.SelectObject(&menu.m_font);
    const int wideWidth = measuring.GetTextExtent(wide).cx;
    ASSERT_GT(wideWidth, 112);

    EXPECT_EQ(Measured(menu, 0), CSize(149, 30)) << "a short text gets the item width plus 37";
    EXPECT_EQ(Measured(menu, 1), CSize(wideWidth, 30)) << "a wide text is exactly as wide as itself";
    EXPECT_EQ(Measured(menu, 2), CSize(0, 3));
    menu.m_itemHeight = 40;
    EXPECT_EQ(Measured(menu, 0).cy, 40) << "the owners' item height";
    EXPECT_EQ(Measured(menu, 2).cy, 3);
}

TEST_F(CSkinMenuTest, MoreSettingsIsTheLastEntryAndOpensTheSubMenu)
{
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, ID_NESTED, "Nested");
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(ID_RENAME, "重命名", "", "", "");
    menu.AppendSeparator();
    menu.AppendItem(ID_EXIT, "退出", "", "", "");
    ASSERT_TRUE(menu.InsertMoreSettingsItem(sub.m_hMenu));
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.GetSubMenu(3), &sub);
    EXPECT_TRUE(menu.GetMenuState(3, MF_BYPOSITION) & MF_OWNERDRAW);
    const auto* entry = reinterpret_cast<const CSkinMenuString*>(menu.Items()[3].data);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_text, "更多设置");
    EXPECT_EQ(entry->m_id, reinterpret_cast<UINT_PTR>(sub.m_hMenu));
}

TEST_F(CSkinMenuTest, APictureIsLoadedOncePerMenuAndABadPathShowsNoIcon)
{
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(ID_RENAME, "重命名", m_normal, m_hover, m_disabled);
    menu.AppendItem(ID_DELETE, "删除", m_normal, m_hover, m_disabled);
    EXPECT_EQ(menu.CachedImageCount(), 3u);
    EXPECT_EQ(menu.GetImage(m_normal), menu.GetImage(m_normal));
    const std::string missing = m_pictures.Folder() + "/images/menu/missing.png";
    menu.AppendItem(ID_EXIT, "退出", missing, missing, missing);
    EXPECT_EQ(menu.CachedImageCount(), 4u) << "the failed load is cached too";
    ASSERT_NE(menu.GetImage(missing), nullptr);
    EXPECT_TRUE(menu.GetImage(missing)->IsNull());
    EXPECT_EQ(menu.CachedImageCount(), 4u);
    const QImage drawn = DrawnItem(menu, 2, 0);
    EXPECT_EQ(drawn.pixel(12, 15), qRgb(255, 255, 255)) << "no icon in the white column";
}

TEST_F(CSkinMenuTest, ItemPixelsFollowTheirState)
{
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.m_normalTextColour = RGB(0, 0, 255);
    menu.m_selectedTextColour = RGB(0, 0, 255);
    menu.m_disabledTextColour = RGB(255, 0, 0);
    menu.AppendItem(ID_RENAME, "重命名", m_normal, m_hover, m_disabled);
    menu.AppendItem(ID_DELETE, "删除", m_normal, m_hover, "");
    menu.AppendSeparator();
    const QRgb white = qRgb(255, 255, 255);
    const QRect textArea(32, 0, ITEM_WIDTH - 33, ITEM_HEIGHT - 5);

    const QImage normal = DrawnItem(menu, 0, 0);
    EXPECT_EQ(normal.pixel(12, 15), ICON_NORMAL.rgb());
    EXPECT_EQ(normal.pixel(1, 1), white) << "the white icon column";
    EXPECT_EQ(normal.pixel(100, 2), white);
    EXPECT_GT(PixelsNear(normal, textArea, qRgb(0, 0, 255)), 10) << "the text in the normal colour";

    const QImage selected = DrawnItem(menu, 0, ODS_SELECTED);
    EXPECT_EQ(selected.pixel(12, 15), ICON_HOVER.rgb());
    EXPECT_EQ(selected.pixel(2, 2), Rgb(CSkinMenu::SELECTION_COLOUR)) << "the highlight is inset by 2";
    EXPECT_EQ(selected.pixel(ITEM_WIDTH - 3, ITEM_HEIGHT - 3), Rgb(CSkinMenu::SELECTION_COLOUR));
    EXPECT_EQ(selected.pixel(1, 1), white);
    EXPECT_EQ(selected.pixel(ITEM_WIDTH - 2, ITEM_HEIGHT - 2), white);

    const QImage disabled = DrawnItem(menu, 0, ODS_GRAYED | ODS_SELECTED);
    EXPECT_EQ(disabled.pixel(12, 15), ICON_DISABLED.rgb());
    EXPECT_EQ(disabled.pixel(100, 2), white) << "no highlight on a disabled item";

    const QImage noDisabledPicture = DrawnItem(menu, 1, ODS_GRAYED);
    EXPECT_EQ(PixelsNear(noDisabledPicture, QRect(0, 0, 24, ITEM_HEIGHT), white, 0), 24 * ITEM_HEIGHT)
        << "no icon without a disabled picture";
    EXPECT_GT(PixelsNear(noDisabledPicture, textArea, qRgb(255, 0, 0)), 10) << "the disabled text colour";
    EXPECT_EQ(PixelsNear(noDisabledPicture, textArea, qRgb(0, 0, 255)), 0);

    const QImage separator = DrawnItem(menu, 2, 0, 3);
    EXPECT_EQ(separator.pixel(8, 1), qRgb(0, 0, 0)) << "the line starts 8 pixels in";
    EXPECT_EQ(separator.pixel(7, 1), white);
    EXPECT_EQ(separator.pixel(8 + ITEM_WIDTH - 37 - 1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(separator.pixel(8 + ITEM_WIDTH - 37, 1), white);
    EXPECT_EQ(separator.pixel(20, 0), white);
    EXPECT_EQ(separator.pixel(20, 2), white);
}

TEST_F(CSkinMenuTest, TheSettingsMenusPicturesSkinEveryItem)
{
    const std::string background = m_pictures.Write("Menu/menu_right_bg.png", 8, 8, BACKGROUND);
    const std::string separatorPicture = m_pictures.Write("Menu/menu_separtor.png", 8, 4, SEPARATOR);
    const std::string check = m_pictures.Write("Menu/menu_check.png", 10, 10, CHECK);
    const std::string arrow = m_pictures.Write("Menu/menu_arrow.png", 6, 10, ARROW);
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, ID_NESTED, "Nested");
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const RECT two{2, 2, 2, 2};
    menu.SetSlotImage(CSkinMenu::SLOT_BACKGROUND, background, two);
    menu.SetSlotImage(CSkinMenu::SLOT_SEPARATOR, separatorPicture, two);
    menu.SetSlotImage(CSkinMenu::SLOT_CHECK, check);
    menu.SetSlotImage(CSkinMenu::SLOT_SUBMENU_ARROW, arrow);
    menu.AppendItem(ID_RENAME, "重命名", "", "", "", MF_CHECKED);
    menu.AppendSeparator();
    menu.InsertMoreSettingsItem(sub.m_hMenu);

    const QImage checked = DrawnItem(menu, 0, ODS_CHECKED);
    EXPECT_EQ(checked.pixel(30, 1), BACKGROUND.rgb()) << "the background nine-grid right of the column";
    EXPECT_EQ(checked.pixel(ITEM_WIDTH - 1, ITEM_HEIGHT - 1), BACKGROUND.rgb());
    EXPECT_EQ(checked.pixel(7, 10), CHECK.rgb()) << "the check mark centred in the column";
    EXPECT_EQ(checked.pixel(16, 19), CHECK.rgb());
    EXPECT_EQ(checked.pixel(6, 15), qRgb(255, 255, 255));
    EXPECT_EQ(checked.pixel(17, 15), qRgb(255, 255, 255));
    EXPECT_EQ(checked.pixel(ITEM_WIDTH - 8, 15), BACKGROUND.rgb()) << "no arrow on a command item";

    const QImage more = DrawnItem(menu, 2, 0);
    EXPECT_EQ(more.pixel(ITEM_WIDTH - 11, 10), ARROW.rgb()) << "the arrow 5 pixels from the right, centred";
    EXPECT_EQ(more.pixel(ITEM_WIDTH - 6, 19), ARROW.rgb());
    EXPECT_EQ(more.pixel(ITEM_WIDTH - 5, 15), BACKGROUND.rgb());

    const QImage separator = DrawnItem(menu, 1, 0, 3);
    EXPECT_EQ(separator.pixel(8, 1), SEPARATOR.rgb()) << "the separator nine-grid from L + 8 to Rt - 5";
    EXPECT_EQ(separator.pixel(ITEM_WIDTH - 6, 1), SEPARATOR.rgb());
    EXPECT_EQ(separator.pixel(ITEM_WIDTH - 5, 1), BACKGROUND.rgb());
}

TEST_F(CSkinMenuTest, TrackingReturnsTheCommandsInAWhiteFrame)
{
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, ID_NESTED, "Nested");
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.m_itemHeight = 40;
    menu.AppendItem(ID_RENAME, "重命名", m_normal, m_hover, m_disabled);
    menu.AppendItem(ID_DELETE, "删除", m_normal, m_hover, m_disabled);
    menu.InsertMoreSettingsItem(sub.m_hMenu);

    struct Case
    {
        const char* name;
        std::function<void()> act;
        UINT command;
    };
    const auto window = [](int level) {
        return dynamic_cast<CMenuWindow*>(CWnd::FromHandle(CMenu::TrackingWindow(level)));
    };
    const auto click = [](CMenuWindow* at, int index) {
        const CRect item = at->ItemRect(index);
        const QPoint point = ScreenPoint(*at, item.left + 30, item.top + item.Height() / 2);
        MouseMove(*at, point);
        MousePress(*at, point);
        MouseRelease(*at, point);
    };
    QImage top;
    QImage nested;
    const std::vector<Case> cases = {
        {"a click on the second item", [&] { click(window(0), 1); }, ID_DELETE},
        {"escape", [&] { QTest::keyClick(m_owner.GetWidget(), Qt::Key_Escape); }, 0},
        {"a press outside", [&] { MousePress(*window(0), QPoint(790, 590)); }, 0},
        {"a command of the sub-menu",
         [&] {
             CMenuWindow* first = window(0);
             const CRect more = first->ItemRect(2);
             MouseMove(*first, ScreenPoint(*first, 30, more.top + more.Height() / 2));
             ASSERT_NE(window(1), nullptr) << "the entry opens its sub-menu";
             window(0)->UpdateWindow();
             window(1)->UpdateWindow();
             top = window(0)->RenderWindow().convertToFormat(QImage::Format_RGB32);
             nested = window(1)->RenderWindow().convertToFormat(QImage::Format_RGB32);
             click(window(1), 0);
         },
         ID_NESTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.Clear();
        QTimer::singleShot(20, [&] {
            ASSERT_NE(window(0), nullptr);
            EXPECT_EQ(window(0)->ItemRect(0).Height(), 40);
            c.act();
        });
        EXPECT_TRUE(menu.TrackPopupMenu(0, 100, 100, &m_owner));
        PumpFor(30);
        if (c.command == 0) {
            EXPECT_EQ(m_owner.Count(WM_COMMAND), 0);
        } else {
            ASSERT_EQ(m_owner.Count(WM_COMMAND), 1);
            EXPECT_EQ(LOWORD(m_owner.Last(WM_COMMAND)->wParam), c.command);
        }
        EXPECT_EQ(CMenu::TrackingWindow(0), nullptr);
    }
    ASSERT_FALSE(top.isNull());
    ASSERT_FALSE(nested.isNull());
    for (const QImage* image : {&top, &nested}) {
        for (const QPoint& edge : {QPoint(0, 0), QPoint(1, 1), QPoint(image->width() - 1, image->height() / 2),
                                   QPoint(image->width() / 2, image->height() - 2)}) {
            EXPECT_EQ(image->pixel(edge), qRgb(255, 255, 255)) << edge.x() << "," << edge.y();
        }
    }
}

} // namespace
