#include "skin/EditRename.h"

#include "skin/FolderNameFilter.h"
#include "skin/SkinMessages.h"

const CBrush* CEditRename::CtlColor(CDC* dc, UINT /*controlType*/)
{
    dc->SetTextColor(TEXT_COLOUR);
    dc->SetBkColor(BACKGROUND_COLOUR);
    return &m_background;
}

LRESULT CEditRename::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        if (!CFolderNameFilter::CheckCharacter(static_cast<char32_t>(wParam))) {
            return 0;
        }
        break;
    case WM_PASTE:
        if (!CFolderNameFilter::CheckPaste(m_hWnd)) {
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (CWnd* parent = GetParent()) {
                parent->PostMessage(WM_RENAME_ENTER, 0, 0);
            }
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
