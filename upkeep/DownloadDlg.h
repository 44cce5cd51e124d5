#pragma once

#include "upkeep/DownloadTransfer.h"
#include "upkeep/ui/UpkeepDialog.h"

#include "framework/gfx/Image.h"
#include "framework/system/Process.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// The download window: fetches the installer into a private folder on a
// worker thread with progress, closes the running program after a warning,
// runs the installer with "/S" (watched from a timer, so the window stays
// alive) and then offers to start the program again (btn_run).
class CDownloadDlg : public CUpkeepDialog
{
public:
    static constexpr UINT IDD = 0x7502;
    static constexpr UINT WM_DOWNLOAD_PROGRESS = CDownloadTransfer::WM_DOWNLOAD_PROGRESS; // 1025
    static constexpr UINT WM_DOWNLOAD_DONE = CDownloadTransfer::WM_DOWNLOAD_DONE;         // 1026
    static constexpr int CLOSE_WAIT_MS = 3000;
    static constexpr int INSTALL_POLL_MS = 100;
    static constexpr std::chrono::milliseconds INSTALL_TIME_LIMIT{10 * 60 * 1000};
    static constexpr int INSTALLER_GRACE_MS = 5000;

    enum class EState
    {
        Idle,
        Downloading,
        DownloadFailed,
        Installing,
        Installed,
        InstallFailed,
    };

    // programFolder holds images/Upkeep/.
    CDownloadDlg(std::string url, std::string exePath, std::string programFolder);
    ~CDownloadDlg() override;

    // Tests shorten the installer's time limit.
    void SetInstallTimeLimit(std::chrono::milliseconds limit) { m_installLimit = limit; }

    EState State() const { return m_state; }
    // The file the installer is downloaded to (empty before the start).
    const std::string& FilePath() const { return m_filePath; }

    // Ends at once (an end signal): no question; a download is cancelled and
    // a running installer ended.
    void EndNow();

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(const std::string& name) override;
    void PaintBackground(CDC& dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class EStart
    {
        Started,
        NoUrl,
        NoFile,
    };

    std::string Picture(const std::string& name) const;
    EStart StartDownload();
    void OnDownloadProgress(WPARAM percent);
    void InstallUpdate();
    void OnInstallTick();
    void FinishInstall(bool succeeded);
    void OnBtnClose1();
    void OnBtnRun();
    void CloseDialog();
    void SetPercentText(const std::string& text);
    void RemoveDownload();

    std::string m_url;
    std::string m_exePath;
    std::string m_programFolder;
    std::string m_filePath;
    std::unique_ptr<CDownloadTransfer> m_transfer;
    std::unique_ptr<CChildProcess> m_installer;
    std::chrono::steady_clock::time_point m_installStart;
    std::chrono::milliseconds m_installLimit = INSTALL_TIME_LIMIT;
    EState m_state = EState::Idle;
    bool m_asking = false;         // the leave question is open
    bool m_installPending = false; // the download completed meanwhile
    CImage m_background;
};
