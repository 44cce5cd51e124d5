#include "trimmer/widgets/MarkupButton.h"

namespace trimmer {

std::string CMarkupButton::PictureSourceOf(const std::string& picture) const
{
    return PictureSource(GetExeFolder(), PICTURE_FOLDER + picture);
}

CSize CMarkupButton::FaceSize() const
{
    CRect window;
    if (GetSafeHwnd() != nullptr) {
        GetWindowRect(&window);
    }
    return window.Size();
}

} // namespace trimmer
