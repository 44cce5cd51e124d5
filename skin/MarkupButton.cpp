#include "skin/MarkupButton.h"

#include "skin/SkinImageSource.h"

std::string CMarkupButton::PictureSourceOf(const std::string& picture) const
{
    return SkinImageSource(picture);
}
