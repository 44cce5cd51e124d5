#pragma once

#include <string>

class CImageEx;

namespace trimmer {

// One entry of a skinned popup menu: a text with a normal, a hover and a
// disabled picture (cached by the menu, which owns them; each may be null).
struct CSkinMenuString
{
    int kind = 0; // 0: a text entry
    int hasSubmenu = 0;
    std::string text;
    CImageEx* normal = nullptr;
    CImageEx* hover = nullptr;
    CImageEx* disabled = nullptr;
};

} // namespace trimmer
