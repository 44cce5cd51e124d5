#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/window/WindowTypes.h"

#include <string>
#include <vector>

class CWnd;
class CMenuWindow;

// A popup menu: items with command ids, texts or owner-drawn data, states
// and sub-menus. TrackPopupMenu shows it in a menu window of the layer and
// runs a nested loop until an item is chosen or a click lands outside; owner-
// drawn items are measured and drawn through WM_MEASUREITEM / WM_DRAWITEM
// (ODT_MENU) sent to the owner, which reach this object's MeasureItem and
// DrawItem first. The menu window has a 2-pixel frame in the menu's frame
// colour, which its sub-menus share while it is tracked.
class CMenu
{
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = {});
    BOOL AppendMenu(UINT flags, CMenu* popup, const std::string& text);
    // MF_OWNERDRAW items carry data instead of a text. With MF_POPUP the id is
    // the handle of the sub-menu the item opens (an owner-drawn sub-menu
    // entry); an unknown handle is refused.
    BOOL AppendOwnerDrawItem(UINT flags, UINT_PTR idOrSubMenu, ULONG_PTR itemData);
    BOOL InsertOwnerDrawItem(UINT position, UINT flags, UINT_PTR idOrSubMenu, ULONG_PTR itemData);
    // With MF_POPUP the id is the handle of the sub-menu. A position past the
    // end (MF_BYPOSITION) appends.
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubMenu, const std::string& text);
    BOOL RemoveMenu(UINT position, UINT flags);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    // The menu's one default item: its text is drawn bold, and an owner-drawn
    // default item gets ODS_DEFAULT in its item state. (UINT)-1 removes it.
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    // The default item's id (its position with byPosition), (UINT)-1 for none.
    UINT GetDefaultItem(BOOL byPosition = FALSE) const;

    static constexpr COLORREF DEFAULT_FRAME_COLOUR = RGB(204, 204, 204);
    // The colour of the menu window's frame; the sub-menus it opens use it too.
    void SetFrameColour(COLORREF colour) { m_frameColour = colour; }
    COLORREF GetFrameColour() const { return m_frameColour; }

    // Shows the menu at (x, y) in screen coordinates and returns when it closes.
    // With TPM_RETURNCMD the chosen command (0 for none) is returned;
    // otherwise WM_COMMAND with it is posted to the owner and TRUE returned.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* ignored = nullptr);

    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);

    static CMenu* FromHandle(HMENU menu);
    // Offers an owner's WM_DRAWITEM / WM_MEASUREITEM for a menu to the menu object.
    static bool ReflectOwnerDraw(UINT message, LPARAM lParam, LRESULT* result);
    // The menu window of a running TrackPopupMenu (0 = top level), or null.
    static HWND TrackingWindow(int level = 0);
    // Ends a running TrackPopupMenu with no command (test watchdogs).
    static void EndTracking();

    struct Item
    {
        UINT flags = 0;
        UINT_PTR id = 0;
        std::string text;
        ULONG_PTR data = 0;
        CMenu* popup = nullptr;
    };
    const std::vector<Item>& Items() const { return m_items; }

private:
    int Find(UINT item, UINT flags) const;
    BOOL InsertItem(UINT position, UINT flags, Item item);

    std::vector<Item> m_items;
    COLORREF m_frameColour = DEFAULT_FRAME_COLOUR;
};
