#include "slidewire/impress/ImpressMapping.h"

std::int32_t CImpressMapping::ObjectModelColor(std::int32_t officeColor)
{
    const auto value = static_cast<std::uint32_t>(officeColor);
    const std::uint32_t red = (value >> 16) & 0xFF;
    const std::uint32_t green = (value >> 8) & 0xFF;
    const std::uint32_t blue = value & 0xFF;
    return static_cast<std::int32_t>(red | green << 8 | blue << 16);
}

PpSlideShowPointerType CImpressMapping::PointerType(bool usePen, bool mouseVisible)
{
    if (usePen)
        return ppSlideShowPointerPen;
    if (!mouseVisible)
        return ppSlideShowPointerNone;
    return ppSlideShowPointerArrow;
}

std::string CImpressMapping::ObjectModelText(const std::vector<std::string>& paragraphs)
{
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text.push_back('\r');
        for (char c : paragraphs[i])
            text.push_back(c == '\n' ? '\v' : c);
    }
    return text;
}
