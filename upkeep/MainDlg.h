#pragma once

#include "upkeep/UpdateInfo.h"
#include "upkeep/ui/UpkeepDialog.h"

#include "framework/gfx/Image.h"

#include <string>
#include <vector>

class CDownloadDlg;

// The update notice: the new version, its date, size and change log, with
// "下载并安装" (btn_ok) and "忽略更新" (btn_cancel); a forced update hides the
// second and widens the first to the whole row. btn_ok hides the notice and
// runs the download dialog; btn_close and btn_cancel end with 0.
class CMainDlg : public CUpkeepDialog
{
public:
    static constexpr UINT IDD = 0x7501;

    // programFolder holds images/Upkeep/.
    CMainDlg(SUpdateInfo info, std::string programFolder);
    ~CMainDlg() override;

    const SUpdateInfo& Info() const { return m_info; }
    // The download dialog while it runs, else null.
    CDownloadDlg* ActiveDownload() const { return m_download; }

    // Ends at once (an end signal): the download dialog too, if it runs.
    void EndNow();

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(const std::string& name) override;
    void PaintBackground(CDC& dc) override;

private:
    std::string Picture(const std::string& name) const;
    void OnBtnOk();

    SUpdateInfo m_info;
    std::string m_programFolder;
    CImage m_captionPicture;
    CImage m_logo;
    CDownloadDlg* m_download = nullptr;
    bool m_endRequested = false;
};
