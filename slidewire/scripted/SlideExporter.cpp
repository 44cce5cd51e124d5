#include "slidewire/scripted/SlideExporter.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"

#include <strings.h>

namespace {

constexpr const char* PICTURE_FOLDER = "tavroppt";
constexpr COLORREF BACKGROUND = RGB(250, 250, 245);
constexpr COLORREF BAND = RGB(46, 84, 140);
constexpr COLORREF TEXT = RGB(30, 30, 30);

bool IsInsidePictureFolder(const std::string& path)
{
    const std::optional<std::string> folder = CPrivateTempFolder::GetSubFolder(PICTURE_FOLDER);
    return folder && CPath::Parent(path) == *folder && CPath::IsSafeFileName(CPath::LastComponent(path));
}

void DrawSlide(CBitmap& bitmap, int index, const std::string& title)
{
    // The fonts outlive the DC that selects them.
    CFont indexFont;
    CFont titleFont;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    dc.FillSolidRect(0, 0, width, height, BACKGROUND);
    dc.FillSolidRect(0, 0, width, height / 5, BAND);
    if (!CFont::CanDrawText())
        return;
    dc.SetBkMode(TRANSPARENT);
    indexFont.CreatePixelFont(height / 3, "Microsoft YaHei", FW_BOLD);
    dc.SelectObject(&indexFont);
    dc.SetTextColor(TEXT);
    dc.DrawText(std::to_string(index), CRect(0, height / 5, width, height * 3 / 5),
                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    titleFont.CreatePixelFont(height / 9, "Microsoft YaHei");
    dc.SelectObject(&titleFont);
    dc.DrawText(title, CRect(width / 20, height * 3 / 5, width - width / 20, height),
                DT_WORDBREAK | DT_CENTER | DT_END_ELLIPSIS);
}

} // namespace

HRESULT CSlideExporter::Export(const std::string& path, const std::string& filterName, int width, int height, int index,
                               const std::string& title)
{
    if (::strcasecmp(filterName.c_str(), "JPG") != 0)
        return E_INVALIDARG;
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        return E_INVALIDARG;
    if (!IsInsidePictureFolder(path))
        return E_ACCESSDENIED;
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(width, height))
        return E_FAIL;
    DrawSlide(bitmap, index, title);
    CImage picture;
    picture.SetImage(bitmap.Image());
    return picture.SaveJpeg(path) ? S_OK : E_FAIL;
}
