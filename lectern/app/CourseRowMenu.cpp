#include "lectern/app/CourseRowMenu.h"

#include "lectern/core/LecternGlobals.h"
#include "skin/SkinMenu.h"

#include "framework/system/Path.h"

#include <glog/logging.h>

#include <string>

bool CCourseRowMenu::Run(CWnd& owner, const SItems& items, const CPoint& screen,
                         const std::function<void()>& beforeTrack)
{
    LOG(INFO) << "Build menu.";
    const std::string images = CPath::Join(g_ExeDir, "images");
    const auto image = [&images](const char* name) { return CPath::Join(images, name); };
    try {
        CSkinMenu menu;
        if (!menu.CreatePopupMenu())
            return false;
        menu.m_normalTextColour = 0x4C4945;
        menu.m_selectedTextColour = 0x4C4945;
        menu.m_disabledTextColour = items.disabledText;
        menu.m_itemHeight = 40;
        menu.AppendItem(items.renameId, "重命名", image("edit.png"), image("edit_hover.png"), image("edit_graye.png"));
        menu.AppendItem(items.deleteId, "删除", image("delete.png"), image("delete_hover.png"),
                        image("delete_graye.png"));
        if (items.state == EState::Greyed) {
            menu.EnableMenuItem(items.renameId, MF_BYCOMMAND | MF_GRAYED);
            menu.EnableMenuItem(items.deleteId, MF_BYCOMMAND | MF_GRAYED);
        }
        if (beforeTrack)
            beforeTrack();
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, &owner);
        return true;
    } catch (const char* error) {
        LOG(ERROR) << "The row menu cannot be made: " << error;
        return false;
    }
}
