#pragma once

#include "framework/system/MessageTypes.h"

#include <string>

// Posted by an upload task to its course list: wParam is a heap
// UploadProgress that the receiver frees, lParam 0.
constexpr UINT WM_UPLOAD_PROGRESS = WM_USER + 0x1003;
// Posted once when an upload task's run ends: wParam is the CUploadTask,
// lParam 0. The receiver reads the task's state and deletes the task.
constexpr UINT WM_UPLOAD_COMPLETE = WM_USER + 0x1004;

static_assert(WM_UPLOAD_PROGRESS == 0x1403 && WM_UPLOAD_COMPLETE == 0x1404);

// How far the upload of one course has come.
struct UploadProgress
{
    // The course folder (or single file) being uploaded.
    std::string m_strLocalPath;
    // Bytes counted as sent over the size of the course: 0 to 0.999, never 1.
    double m_fFraction = 0.0;
};
