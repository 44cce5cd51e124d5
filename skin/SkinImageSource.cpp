#include "skin/SkinImageSource.h"

#include "skin/ProgramFolder.h"

#include "framework/system/Path.h"
#include "markup/Markup.h"

std::string SkinImageSource(std::string_view fileName)
{
    const std::string folder = CPath::WithTrailingSeparator(CPath::Join(g_ExeDir, "images"));
    return "file://" + markup::MarkupEscape(folder + std::string(fileName));
}
