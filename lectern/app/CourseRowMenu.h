#pragma once

#include "framework/gfx/GfxTypes.h"
#include "framework/system/MessageTypes.h"

#include <functional>

class CWnd;

// The 重命名/删除 menu of a course row, the same skinned menu in both course
// lists (40-pixel entries, the edit and delete pictures). The chosen entry
// reaches the owner as WM_COMMAND with its id.
class CCourseRowMenu
{
public:
    enum class EState
    {
        Enabled,
        Greyed,
    };

    struct SItems
    {
        UINT renameId = 0;
        UINT deleteId = 0;
        // The text colour of a greyed entry.
        COLORREF disabledText = 0;
        EState state = EState::Enabled;
    };

    // Makes the menu and tracks it at a screen point; beforeTrack runs once
    // the menu is made, just before it opens. False when it could not be made.
    static bool Run(CWnd& owner, const SItems& items, const CPoint& screen,
                    const std::function<void()>& beforeTrack = {});
};
