#include "lectern/app/WindowMessagePoster.h"

#include "publishing/UploadProgress.h"

#include "framework/window/PostedRecord.h"
#include "framework/window/Wnd.h"

bool CWindowMessagePoster::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UPLOAD_PROGRESS) {
        PostMessage(m_window, message, wParam, lParam, &DeleteRecord<UploadProgress>);
        return true;
    }
    return PostMessage(m_window, message, wParam, lParam) != FALSE;
}
