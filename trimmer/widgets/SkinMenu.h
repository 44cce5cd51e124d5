#pragma once

#include "trimmer/widgets/SkinMenuString.h"

#include "skin/ImageEx.h"
#include "skin/SkinControl.h"

#include "framework/window/Menu.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trimmer {

// The editor's owner-drawn popup menu: entries 30 pixels high with a picture
// in a 24-pixel column and the text beside it, the selected entry on a light
// blue field. The framework's popup window is already white with a grey
// frame, so no menu window needs to be hooked. One menu is made for each
// right click and destroyed after it.
class CSkinMenu : public CMenu, public ISkinControl
{
public:
    static constexpr int ENTRY_HEIGHT = 30;
    static constexpr int DEFAULT_MIN_WIDTH = 112;
    static constexpr int PICTURE_COLUMN = 24;
    static constexpr int TEXT_LEFT = 32;
    static constexpr int TEXT_RIGHT_GAP = 5;
    static constexpr int MIN_WIDTH_EXTRA = 37;
    static const COLORREF SELECTED_FILL;

    CSkinMenu();
    ~CSkinMenu() override;

    // Appends an owner-drawn entry; pictures are files (empty: none).
    bool AppendItem(const std::string& text, UINT id, const std::string& normalPicture, const std::string& hoverPicture,
                    const std::string& disabledPicture);
    // The picture of a file, loaded once per menu (null for an empty path).
    CImageEx* GetImage(const std::string& path);

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    // The width of an entry whose text is textWidth wide.
    static int EntryWidth(int textWidth, int minimumWidth);
    // The picture an entry in the given state shows (ODS_* flags).
    static const CImageEx* PictureFor(const CSkinMenuString& entry, UINT state);

    int m_minimumWidth = DEFAULT_MIN_WIDTH;
    int m_entryHeight = ENTRY_HEIGHT;

private:
    std::vector<std::unique_ptr<CSkinMenuString>> m_entries;
    std::map<std::string, std::unique_ptr<CImageEx>> m_pictures;
};

} // namespace trimmer
