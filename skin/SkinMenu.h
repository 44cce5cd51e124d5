#pragma once

#include "skin/SkinControl.h"

#include "framework/window/Menu.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CImageEx;
class CMemDCEx;
class CSkinMenuItem;
class CSkinMenuString;

// The recorder's owner-drawn popup menu (the settings menu and the course
// lists' context menus): a white frame, entries with a text and three
// pictures (normal, hover, disabled) in a 24-pixel icon column, a pale-blue
// highlight, separators and an entry that opens a sub-menu. The menu owns
// its entries and its picture cache. Six pictures skin the whole menu (icon
// column, background, selection, separator, check mark, sub-menu arrow); an
// unset one draws the plain fallback. Owners create it, append entries, set
// the text colours of ISkinControl, track it and let it go.
class CSkinMenu : public CMenu, public ISkinControl
{
public:
    enum ESlot
    {
        SLOT_LEFT_COLUMN,
        SLOT_BACKGROUND,
        SLOT_SELECTION,
        SLOT_SEPARATOR,
        SLOT_CHECK,
        SLOT_SUBMENU_ARROW,
        SLOT_COUNT
    };

    static constexpr int ICON_COLUMN_PX = 24;
    static constexpr COLORREF SELECTION_COLOUR = RGB(213, 233, 242);
    static constexpr const char* MORE_SETTINGS_TEXT = "更多设置";
    // Inserting by this position appends: no menu of the program is that long.
    static constexpr UINT MORE_SETTINGS_POSITION = 0x1303;

    // Throws the text "创建字体失败" when the control font cannot be made.
    CSkinMenu();
    ~CSkinMenu() override;

    // Creates the menu with a white frame, which its sub-menus share while it is open.
    BOOL CreatePopupMenu();
    // The cached picture of a path, loaded on the first request and kept also
    // when it does not load (then it draws nothing); null for an empty path.
    CImageEx* GetImage(const std::string& path);
    // A new entry of the kind (CSkinMenuItem::EKind) owned by the menu; null for another kind.
    CSkinMenuItem* NewItem(int kind);
    // Appends an owner-drawn command entry with its pictures (full paths,
    // empty for none) and extra menu flags (MF_GRAYED, MF_CHECKED).
    BOOL AppendItem(UINT id, const std::string& text, const std::string& normalImage, const std::string& hoverImage,
                    const std::string& disabledImage, UINT flags = 0);
    BOOL AppendSeparator();
    // Appends the entry "更多设置" that opens the sub-menu.
    BOOL InsertMoreSettingsItem(HMENU subMenu);

    // Sets one of the six pictures (a full path, through the cache); the
    // margins are the nine-grid borders of the column, background, selection
    // and separator pictures.
    void SetSlotImage(ESlot slot, const std::string& path, const RECT& margins = RECT{0, 0, 0, 0});
    CImageEx* GetSlotImage(ESlot slot) const { return m_slots[slot]; }

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    const std::vector<std::unique_ptr<CSkinMenuItem>>& SkinItems() const { return m_skinItems; }
    std::size_t CachedImageCount() const { return m_images.size(); }

    int m_itemHeight = 30;
    int m_itemWidth = 112;
    COLORREF m_separatorColour = RGB(0, 0, 0);

private:
    // The entry behind an item's data, if the data is one of this menu's entries.
    CSkinMenuItem* EntryOf(ULONG_PTR itemData) const;
    bool HasPicture(ESlot slot) const;
    void DrawBackground(CMemDCEx& dc, const CRect& rect) const;
    void DrawSelection(CMemDCEx& dc, const CRect& rect) const;
    void DrawSeparator(CMemDCEx& dc, const CRect& rect) const;
    void DrawCentredInColumn(CMemDCEx& dc, const CRect& rect, const CImageEx* image) const;
    void DrawText(CMemDCEx& dc, const CRect& rect, const CSkinMenuString& entry, UINT state) const;

    std::array<CImageEx*, SLOT_COUNT> m_slots{};
    std::map<std::string, std::unique_ptr<CImageEx>> m_images;
    std::vector<std::unique_ptr<CSkinMenuItem>> m_skinItems;
    // The item text's font: 10 points of the control face.
    CFont m_textFont;
};
