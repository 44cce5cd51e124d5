#pragma once

#include "slidewire/host/ObjectModelTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// How the office's slide-show values read in the presentation program's
// object model. Nothing here talks to the office.
class CImpressMapping
{
public:
    // The host name the add-in knows the office's presentation program by.
    static constexpr const char* HOST_NAME = "LibreOffice Impress";

    // The office gives colours as 0x00RRGGBB; the object model has red in
    // the low byte, then green, then blue.
    static std::int32_t ObjectModelColor(std::int32_t officeColor);

    // The pointer of a running show: the pen while it is on, none while the
    // mouse is hidden, else the arrow.
    static PpSlideShowPointerType PointerType(bool usePen, bool mouseVisible);

    // The text of a text shape from its paragraphs as the office gives them,
    // as the object model gives it: paragraphs are separated by "\r" and a
    // line break inside a paragraph ("\n" in the office's text) is "\v".
    static std::string ObjectModelText(const std::vector<std::string>& paragraphs);
};
