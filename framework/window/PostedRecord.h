#pragma once

#include "framework/window/Wnd.h"

#include <memory>

// A heap record carried in a posted message's wParam. The queue owns it until
// the message reaches the window and frees it if it drops the message; the
// handler owns it from then on and takes it back in one place:
//
//     PostRecord(hwnd, WM_UPLOAD_PROGRESS, std::make_unique<UploadProgress>(progress));
//     ...
//     case WM_UPLOAD_PROGRESS:
//         OnUploadProgress(*TakeRecord<UploadProgress>(wParam));
//
// PostRecord may be called from any thread; FALSE means the message was
// dropped at once and the record freed.
template <class T>
void DeleteRecord(WPARAM wParam, LPARAM /*lParam*/)
{
    delete reinterpret_cast<T*>(wParam);
}

template <class T>
BOOL PostRecord(HWND hwnd, UINT message, std::unique_ptr<T> record, LPARAM lParam = 0)
{
    return PostMessage(hwnd, message, reinterpret_cast<WPARAM>(record.release()), lParam, &DeleteRecord<T>);
}

template <class T>
std::unique_ptr<T> TakeRecord(WPARAM wParam)
{
    return std::unique_ptr<T>(reinterpret_cast<T*>(wParam));
}
