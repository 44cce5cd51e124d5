#include "lectern/controls/EditEx.h"

#include "lectern/controls/FolderNameFilter.h"

LRESULT CEditEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        if (m_nameFilter && !CFolderNameFilter::CheckCharacter(static_cast<char32_t>(wParam))) {
            return 0;
        }
        break;
    case WM_PASTE:
        if (m_nameFilter && !CFolderNameFilter::CheckPaste(m_hWnd)) {
            return 0;
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
