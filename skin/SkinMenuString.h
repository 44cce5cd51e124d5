#pragma once

#include "skin/SkinMenuItem.h"

#include "framework/window/WindowTypes.h"

#include <string>

class CImageEx;

// A text entry of a skinned menu: its command id (for an entry that opens a
// sub-menu, the sub-menu's handle), its text and its three pictures from the
// menu's picture cache (not owned; null when none).
class CSkinMenuString : public CSkinMenuItem
{
public:
    CSkinMenuString() : CSkinMenuItem(KIND_TEXT) {}
    ~CSkinMenuString() override;

    UINT_PTR m_id = 0;
    std::string m_text;
    CImageEx* m_normalImage = nullptr;
    CImageEx* m_hoverImage = nullptr;
    CImageEx* m_disabledImage = nullptr;
    // The entry opens a sub-menu (m_id is then the sub-menu's handle).
    bool m_opensSubMenu = false;
};
