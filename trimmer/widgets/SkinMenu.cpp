#include "trimmer/widgets/SkinMenu.h"

#include "trimmer/widgets/MemoryDC.h"

namespace trimmer {

const COLORREF CSkinMenu::SELECTED_FILL = RGB(213, 233, 242);

namespace {
bool Usable(const CImageEx* picture)
{
    return picture != nullptr && !picture->IsNull();
}
} // namespace

CSkinMenu::CSkinMenu()
{
    CreateUIFont();
}

CSkinMenu::~CSkinMenu()
{
    DestroyMenu();
}

CImageEx* CSkinMenu::GetImage(const std::string& path)
{
    if (path.empty()) {
        return nullptr;
    }
    auto found = m_pictures.find(path);
    if (found != m_pictures.end()) {
        return found->second.get();
    }
    auto picture = std::make_unique<CImageEx>();
    picture->LoadFromFile(path); // a failed load stays cached and draws nothing
    CImageEx* result = picture.get();
    m_pictures.emplace(path, std::move(picture));
    return result;
}

bool CSkinMenu::AppendItem(const std::string& text, UINT id, const std::string& normalPicture,
                           const std::string& hoverPicture, const std::string& disabledPicture)
{
    auto entry = std::make_unique<CSkinMenuString>();
    entry->text = text;
    entry->normal = GetImage(normalPicture);
    entry->hover = GetImage(hoverPicture);
    entry->disabled = GetImage(disabledPicture);
    if (!AppendOwnerDrawItem(MF_OWNERDRAW, id, reinterpret_cast<ULONG_PTR>(entry.get()))) {
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

int CSkinMenu::EntryWidth(int textWidth, int minimumWidth)
{
    return textWidth > minimumWidth ? textWidth : minimumWidth + MIN_WIDTH_EXTRA;
}

const CImageEx* CSkinMenu::PictureFor(const CSkinMenuString& entry, UINT state)
{
    if ((state & (ODS_DISABLED | ODS_GRAYED)) != 0) {
        return entry.disabled;
    }
    if ((state & ODS_SELECTED) != 0) {
        return Usable(entry.hover) ? entry.hover : entry.normal;
    }
    return entry.normal;
}

void CSkinMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    const auto* entry = reinterpret_cast<const CSkinMenuString*>(item->itemData);
    if (entry == nullptr || entry->kind != 0) {
        return;
    }
    CDC measure;
    measure.SelectObject(&m_font);
    item->itemHeight = static_cast<UINT>(m_entryHeight);
    item->itemWidth = static_cast<UINT>(EntryWidth(measure.GetTextExtent(entry->text).cx, m_minimumWidth));
}

void CSkinMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    const auto* entry = reinterpret_cast<const CSkinMenuString*>(item->itemData);
    if (entry == nullptr || item->hDC == nullptr) {
        return;
    }
    const CRect rect(item->rcItem);
    CMemoryDC dc(rect, item->hDC);
    dc.FillSolidRect(rect.left, rect.top, PICTURE_COLUMN, rect.Height(), RGB(255, 255, 255));
    dc.FillSolidRect(rect.left + PICTURE_COLUMN, rect.top, rect.Width() - PICTURE_COLUMN, rect.Height(),
                     RGB(255, 255, 255));
    const bool disabled = (item->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (selected && !disabled) {
        CRect fill(rect);
        fill.DeflateRect(2, 2);
        dc.FillSolidRect(fill, SELECTED_FILL);
    }
    const CImageEx* picture = PictureFor(*entry, item->itemState);
    if (Usable(picture)) {
        picture->Draw(&dc, rect.left + (PICTURE_COLUMN - picture->GetWidth()) / 2,
                      rect.top + (rect.Height() - picture->GetHeight()) / 2);
    }
    CFont font;
    font.CreatePointFont(100, "微软雅黑");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(disabled ? m_disabledTextColour : (selected ? m_selectedTextColour : m_normalTextColour));
    CRect text(rect.left + TEXT_LEFT, rect.top, rect.right - TEXT_RIGHT_GAP, rect.bottom);
    dc.DrawText(entry->text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

} // namespace trimmer
