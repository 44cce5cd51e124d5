#include "skin/SkinMenu.h"

#include "skin/ImageEx.h"
#include "skin/MemDCEx.h"
#include "skin/SkinMenuSeparator.h"
#include "skin/SkinMenuString.h"

#include <algorithm>

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr int SEPARATOR_HEIGHT_PX = 3;
// A short text gets the item width plus this much room for the icon column and the arrow.
constexpr int ITEM_EXTRA_WIDTH_PX = 37;
constexpr int TEXT_LEFT_PX = 32;
constexpr int TEXT_BOTTOM_INSET_PX = 5;
constexpr int SELECTION_INSET_PX = 2;
constexpr int ARROW_RIGHT_PX = 5;
constexpr int SEPARATOR_LEFT_PX = 8;
constexpr int SEPARATOR_RIGHT_PX = 5;
constexpr const char* TEXT_FACE = "微软雅黑";
constexpr int TEXT_POINT_TENTHS = 100;

bool Loaded(const CImageEx* image)
{
    return image != nullptr && !image->IsNull();
}

} // namespace

CSkinMenu::CSkinMenu()
{
    CreateUIFont();
    m_textFont.CreatePointFont(TEXT_POINT_TENTHS, TEXT_FACE);
    m_borderColour = RGB(112, 123, 136);
}

CSkinMenu::~CSkinMenu()
{
    DestroyMenu();
}

BOOL CSkinMenu::CreatePopupMenu()
{
    if (!CMenu::CreatePopupMenu()) {
        return FALSE;
    }
    SetFrameColour(WHITE);
    return TRUE;
}

CImageEx* CSkinMenu::GetImage(const std::string& path)
{
    if (path.empty()) {
        return nullptr;
    }
    std::unique_ptr<CImageEx>& cached = m_images[path];
    if (!cached) {
        cached = std::make_unique<CImageEx>();
        cached->LoadFromFile(path);
    }
    return cached.get();
}

CSkinMenuItem* CSkinMenu::NewItem(int kind)
{
    std::unique_ptr<CSkinMenuItem> item;
    if (kind == CSkinMenuItem::KIND_TEXT) {
        item = std::make_unique<CSkinMenuString>();
    } else if (kind == CSkinMenuItem::KIND_SEPARATOR) {
        item = std::make_unique<CSkinMenuSeparator>();
    } else {
        return nullptr;
    }
    m_skinItems.push_back(std::move(item));
    return m_skinItems.back().get();
}

BOOL CSkinMenu::AppendItem(UINT id, const std::string& text, const std::string& normalImage,
                           const std::string& hoverImage, const std::string& disabledImage, UINT flags)
{
    auto* entry = static_cast<CSkinMenuString*>(NewItem(CSkinMenuItem::KIND_TEXT));
    entry->m_id = id;
    entry->m_text = text;
    entry->m_normalImage = GetImage(normalImage);
    entry->m_hoverImage = GetImage(hoverImage);
    entry->m_disabledImage = GetImage(disabledImage);
    return AppendOwnerDrawItem(flags | MF_OWNERDRAW, id, reinterpret_cast<ULONG_PTR>(entry));
}

BOOL CSkinMenu::AppendSeparator()
{
    CSkinMenuItem* separator = NewItem(CSkinMenuItem::KIND_SEPARATOR);
    // Also a separator for the menu window: the keyboard and the mouse pass over it.
    return AppendOwnerDrawItem(MF_OWNERDRAW | MF_SEPARATOR, 0, reinterpret_cast<ULONG_PTR>(separator));
}

BOOL CSkinMenu::InsertMoreSettingsItem(HMENU subMenu)
{
    auto* entry = static_cast<CSkinMenuString*>(NewItem(CSkinMenuItem::KIND_TEXT));
    entry->m_id = reinterpret_cast<UINT_PTR>(subMenu);
    entry->m_text = MORE_SETTINGS_TEXT;
    entry->m_opensSubMenu = true;
    return InsertOwnerDrawItem(MORE_SETTINGS_POSITION, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP,
                               reinterpret_cast<UINT_PTR>(subMenu), reinterpret_cast<ULONG_PTR>(entry));
}

void CSkinMenu::SetSlotImage(ESlot slot, const std::string& path, const RECT& margins)
{
    if (slot < 0 || slot >= SLOT_COUNT) {
        return;
    }
    CImageEx* image = GetImage(path);
    if (image != nullptr && slot != SLOT_CHECK && slot != SLOT_SUBMENU_ARROW) {
        image->SetMargins(margins);
    }
    m_slots[slot] = image;
}

CSkinMenuItem* CSkinMenu::EntryOf(ULONG_PTR itemData) const
{
    const auto found = std::find_if(m_skinItems.begin(), m_skinItems.end(), [itemData](const auto& item) {
        return reinterpret_cast<ULONG_PTR>(item.get()) == itemData;
    });
    return found == m_skinItems.end() ? nullptr : found->get();
}

bool CSkinMenu::HasPicture(ESlot slot) const
{
    return Loaded(m_slots[slot]);
}

void CSkinMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    CSkinMenuItem* entry = item == nullptr || item->CtlType != ODT_MENU ? nullptr : EntryOf(item->itemData);
    if (entry == nullptr) {
        CMenu::MeasureItem(item);
        return;
    }
    if (entry->m_kind == CSkinMenuItem::KIND_SEPARATOR) {
        item->itemWidth = 0;
        item->itemHeight = SEPARATOR_HEIGHT_PX;
        return;
    }
    CDC screen;
    screen.SelectObject(&m_font);
    const int textWidth = screen.GetTextExtent(static_cast<CSkinMenuString*>(entry)->m_text).cx;
    item->itemHeight = static_cast<UINT>(std::max(0, m_itemHeight));
    item->itemWidth = static_cast<UINT>(textWidth > m_itemWidth ? textWidth : m_itemWidth + ITEM_EXTRA_WIDTH_PX);
}

void CSkinMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    CSkinMenuItem* entry = item == nullptr || item->CtlType != ODT_MENU ? nullptr : EntryOf(item->itemData);
    if (entry == nullptr || item->hDC == nullptr) {
        CMenu::DrawItem(item);
        return;
    }
    const CRect rect(item->rcItem);
    const UINT state = item->itemState;
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool checked = (state & ODS_CHECKED) != 0;
    const auto* text = entry->m_kind == CSkinMenuItem::KIND_TEXT ? static_cast<CSkinMenuString*>(entry) : nullptr;
    const bool arrow = text != nullptr && text->m_opensSubMenu && HasPicture(SLOT_SUBMENU_ARROW);
    {
        CMemDCEx dc(WHITE, rect, item->hDC);
        DrawBackground(dc, rect);
        if (selected && !disabled && text != nullptr) {
            DrawSelection(dc, rect);
        }
        if (arrow) {
            const CImageEx& image = *m_slots[SLOT_SUBMENU_ARROW];
            image.Draw(&dc, rect.right - image.GetWidth() - ARROW_RIGHT_PX,
                       rect.top + (rect.Height() - image.GetHeight()) / 2);
        }
        if (checked && HasPicture(SLOT_CHECK) && (!disabled || (text != nullptr && text->m_disabledImage != nullptr))) {
            DrawCentredInColumn(dc, rect, m_slots[SLOT_CHECK]);
        }
        if (text == nullptr) {
            DrawSeparator(dc, rect);
        } else {
            DrawText(dc, rect, *text, state);
        }
    }
    // Only an entry that opens a sub-menu: its arrow is the menu's own.
    if (arrow) {
        item->hDC->ExcludeClipRect(rect);
    }
}

void CSkinMenu::DrawBackground(CMemDCEx& dc, const CRect& rect) const
{
    const CRect column(rect.left, rect.top, rect.left + ICON_COLUMN_PX, rect.bottom);
    if (HasPicture(SLOT_LEFT_COLUMN)) {
        m_slots[SLOT_LEFT_COLUMN]->DrawNineGridStored(column, &dc);
    } else {
        dc.FillSolidRect(column, WHITE);
    }
    const CRect rest(column.right, rect.top, rect.right, rect.bottom);
    if (HasPicture(SLOT_BACKGROUND)) {
        m_slots[SLOT_BACKGROUND]->DrawNineGridStored(rest, &dc);
    } else {
        dc.FillSolidRect(rest, WHITE);
    }
}

void CSkinMenu::DrawSelection(CMemDCEx& dc, const CRect& rect) const
{
    CRect highlight = rect;
    highlight.DeflateRect(SELECTION_INSET_PX, SELECTION_INSET_PX);
    if (HasPicture(SLOT_SELECTION)) {
        m_slots[SLOT_SELECTION]->DrawNineGridStored(highlight, &dc);
    } else {
        dc.FillSolidRect(highlight, SELECTION_COLOUR);
    }
}

void CSkinMenu::DrawSeparator(CMemDCEx& dc, const CRect& rect) const
{
    if (HasPicture(SLOT_SEPARATOR)) {
        const CRect line(rect.left + SEPARATOR_LEFT_PX, rect.top + 1, rect.right - SEPARATOR_RIGHT_PX, rect.bottom - 1);
        m_slots[SLOT_SEPARATOR]->DrawNineGridStored(line, &dc);
        return;
    }
    dc.FillSolidRect(rect.left + SEPARATOR_LEFT_PX, rect.top + 1, rect.Width() - ITEM_EXTRA_WIDTH_PX, rect.Height() - 2,
                     m_separatorColour);
}

void CSkinMenu::DrawCentredInColumn(CMemDCEx& dc, const CRect& rect, const CImageEx* image) const
{
    if (!Loaded(image)) {
        return;
    }
    image->Draw(&dc, rect.left + (ICON_COLUMN_PX - image->GetWidth()) / 2,
                rect.top + (rect.Height() - image->GetHeight()) / 2);
}

void CSkinMenu::DrawText(CMemDCEx& dc, const CRect& rect, const CSkinMenuString& entry, UINT state) const
{
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const CImageEx* icon = disabled ? entry.m_disabledImage : (selected ? entry.m_hoverImage : entry.m_normalImage);
    DrawCentredInColumn(dc, rect, icon);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&m_font);
    dc.SetTextColor(disabled ? m_disabledTextColour : (selected ? m_selectedTextColour : m_normalTextColour));
    dc.SelectObject(&m_textFont);
    const CRect box(rect.left + TEXT_LEFT_PX, rect.top, rect.right, rect.bottom - TEXT_BOTTOM_INSET_PX);
    dc.DrawText(entry.m_text, box, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}
