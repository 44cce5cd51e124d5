#pragma once

#include "skin/SkinMenuItem.h"

// A separator line of a skinned menu.
class CSkinMenuSeparator : public CSkinMenuItem
{
public:
    CSkinMenuSeparator() : CSkinMenuItem(KIND_SEPARATOR) {}
    ~CSkinMenuSeparator() override;

    int m_value = 0;
};
