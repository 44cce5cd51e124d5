#pragma once

#include "framework/window/WindowTypes.h"

#include <memory>
#include <string>
#include <thread>

struct SDownloadShared;

// The installer's download on a thread of its own. The thread holds a state
// shared with this object, so it may outlive the dialog that started it; it
// reaches the dialog only by posting to its handle (a window that is gone
// drops the post):
//   WM_DOWNLOAD_PROGRESS  wParam 0-100 while a 200 answer comes in and the
//                         size is known (only when the percentage changes),
//                         100 again at the end; 102 on failure
//   WM_DOWNLOAD_DONE      the file is complete, flushed and closed
//   WM_DOWNLOAD_WRITE_FAILED  the file could not be created or written
// Only https is fetched (redirects too, at most 10), always with the server
// verified: against the CA file named by TAVRO_CA_FILE alone when that is
// set, else the system's. On failure or cancel the file is removed.
class CDownloadTransfer
{
public:
    static constexpr UINT WM_DOWNLOAD_PROGRESS = WM_USER + 1;
    static constexpr UINT WM_DOWNLOAD_DONE = WM_USER + 2;
    static constexpr UINT WM_DOWNLOAD_WRITE_FAILED = WM_USER + 3;
    static constexpr WPARAM PROGRESS_FAILED = 102;
    static constexpr long CONNECT_TIMEOUT_S = 30;
    static constexpr long LOW_SPEED_LIMIT_BYTES = 1;
    static constexpr long LOW_SPEED_TIME_S = 60;
    static constexpr long MAX_REDIRECTS = 10;
    static constexpr const char* CA_FILE_VARIABLE = "TAVRO_CA_FILE";

    CDownloadTransfer(HWND target, std::string url, std::string filePath);
    // Cancels and waits as Cancel(3000) does.
    ~CDownloadTransfer();
    CDownloadTransfer(const CDownloadTransfer&) = delete;
    CDownloadTransfer& operator=(const CDownloadTransfer&) = delete;

    void Start();
    bool IsDownloading() const;
    bool HasEnded() const;

    // Asks the thread to stop and waits up to timeoutMs for it; true when it
    // has ended (it is then joined). A thread that has not ended is let go:
    // it removes its file itself when it ends.
    bool Cancel(int timeoutMs);

    // True when url is an https address (the only kind the updater fetches).
    static bool IsHttpsUrl(const std::string& url);
    // The file name an address downloads to: its last path component, or
    // "setup" when that is empty, "." or ".." or no safe file name.
    static std::string FileNameOf(const std::string& url);

private:
    std::shared_ptr<SDownloadShared> m_shared;
    std::thread m_thread;
};
