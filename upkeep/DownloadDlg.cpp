#include "upkeep/DownloadDlg.h"

#include "upkeep/Layout.h"
#include "upkeep/ProcessControl.h"
#include "upkeep/ui/Label.h"
#include "upkeep/ui/PictureButton.h"
#include "upkeep/ui/PictureProgress.h"

#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"
#include "framework/system/ProcessList.h"
#include "framework/window/MessageBox.h"

#include <glog/logging.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace DownloadLayout;

namespace {

constexpr UINT WM_START_DOWNLOAD = WM_USER + 10;
constexpr UINT_PTR INSTALL_TIMER = 2;

const char* const TEXT_CANNOT_START = "无法开始下载，请稍后重试";
const char* const TEXT_WRITE_FAILED = "写入文件失败";
const char* const TEXT_PROGRAM_RUNNING = "检测到程序正在运行，点击确定后将关闭程序并开始安装更新，请保存当前工作。";
const char* const TEXT_INSTALLING = "安装中...";
const char* const TEXT_INSTALL_FAILED = "安装失败，请稍后重试";
const char* const TEXT_LEAVE = "正在更新中，是否退出？";

} // namespace

CDownloadDlg::CDownloadDlg(std::string url, std::string exePath, std::string programFolder)
    : CUpkeepDialog(IDD, CAPTION, WIDTH, HEIGHT), m_url(std::move(url)), m_exePath(std::move(exePath)),
      m_programFolder(std::move(programFolder))
{
}

CDownloadDlg::~CDownloadDlg()
{
    m_transfer.reset(); // cancels a download still running and waits for it (bounded)
    RemoveDownload();
    DestroyWindow();
}

std::string CDownloadDlg::Picture(const std::string& name) const
{
    return CPath::Join(m_programFolder, "images", "Upkeep", name);
}

BOOL CDownloadDlg::OnInitDialog()
{
    CUpkeepDialog::OnInitDialog();
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    SetCaptionArea(CRect(0, 0, WIDTH, HEIGHT));
    m_background.Load(Picture("download_bg.png"));

    if (auto* close = AddChild<CPictureButton>("btn_close1", "", WS_CHILD | WS_VISIBLE, CLOSE_BUTTON)) {
        close->SetPictures(Picture("close_normal.png"), Picture("close_hover.png"), Picture("close_pressed.png"));
    }
    if (auto* percent = AddChild<CLabel>("percent_text", "升级中：0%", PERCENT_TEXT)) {
        percent->SetLook(PERCENT_COLOUR, PERCENT_FONT_PX, CLabel::EAlign::Centre);
    }
    if (auto* progress = AddChild<CPictureProgress>("progress_bar", WS_CHILD | WS_VISIBLE, PROGRESS_BAR)) {
        progress->SetPictures(Picture("progress_track.png"), Picture("progress_fill.png"));
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    if (auto* run = AddChild<CPictureButton>("btn_run", "", WS_CHILD, RUN_BUTTON)) {
        run->SetPictures(Picture("btn_run_normal.png"), Picture("btn_run_hover.png"), Picture("btn_run_pressed.png"));
        run->SetCaption("立即启动", RGB(255, 255, 255), RUN_FONT_PX);
    }
    // The download starts once the window is up, so a message about it shows
    // over the window.
    PostMessage(WM_START_DOWNLOAD);
    return TRUE;
}

CDownloadDlg::EStart CDownloadDlg::StartDownload()
{
    if (!CDownloadTransfer::IsHttpsUrl(m_url)) {
        // The updater runs what it downloads and the notice carries no digest:
        // only a server verified over TLS may supply it.
        LOG(ERROR) << "Download: not an https address, nothing downloaded";
        return EStart::NoUrl;
    }
    const std::optional<std::string> base = CPrivateTempFolder::Get();
    if (!base) {
        return EStart::NoFile;
    }
    std::string folder = CPath::Join(*base, "upkeep-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr) {
        LOG(ERROR) << "Download: cannot make a folder in " << *base;
        return EStart::NoFile;
    }
    m_filePath = CPath::Join(folder, CDownloadTransfer::FileNameOf(m_url));
    m_transfer = std::make_unique<CDownloadTransfer>(GetSafeHwnd(), m_url, m_filePath);
    m_transfer->Start();
    m_state = EState::Downloading;
    return EStart::Started;
}

void CDownloadDlg::PaintBackground(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, WIDTH, HEIGHT), RGB(0x38, 0x40, 0x46));
    dc.DrawImage(m_background, CRect(0, 0, WIDTH, HEIGHT));
}

void CDownloadDlg::SetPercentText(const std::string& text)
{
    if (CWnd* percent = FindChild("percent_text")) {
        percent->SetWindowText(text);
    }
}

void CDownloadDlg::OnDownloadProgress(WPARAM percent)
{
    if (percent > 100) {
        if (percent == CDownloadTransfer::PROGRESS_FAILED && m_state == EState::Downloading) {
            m_state = EState::DownloadFailed;
        }
        return;
    }
    if (auto* progress = Child<CPictureProgress>("progress_bar")) {
        progress->SetPos(static_cast<int>(percent));
    }
    char text[64];
    std::snprintf(text, sizeof text, "升级中：%d%%", static_cast<int>(percent));
    SetPercentText(text);
}

void CDownloadDlg::InstallUpdate()
{
    if (m_state != EState::Downloading) {
        return;
    }
    if (m_asking) {
        m_installPending = true; // after the question, unless the user leaves
        return;
    }
    // The installation being replaced, by its full path: a copy of the
    // program elsewhere is another installation and keeps running.
    if (IsProgramRunning(m_exePath)) {
        ::MessageBox(GetSafeHwnd(), TEXT_PROGRAM_RUNNING, "提示", MB_OK);
        EndProgram(m_exePath);
    }
    SetPercentText(TEXT_INSTALLING);
    if (CWnd* close = FindChild("btn_close1")) {
        close->EnableWindow(FALSE);
    }
    m_state = EState::Installing;
    UpdateWindow();

    if (::chmod(m_filePath.c_str(), 0700) != 0) {
        LOG(ERROR) << "Install: cannot make the installer executable";
    }
    ProcessStartInfo start;
    start.Program = m_filePath;
    start.Arguments = {"/S"};
    if (std::optional<CChildProcess> child = CProcess::Start(start)) {
        m_installer = std::make_unique<CChildProcess>(std::move(*child));
    }
    if (!m_installer) {
        LOG(ERROR) << "Install: the installer did not start";
        FinishInstall(false);
        return;
    }
    m_installStart = std::chrono::steady_clock::now();
    SetTimer(INSTALL_TIMER, INSTALL_POLL_MS);
}

void CDownloadDlg::OnInstallTick()
{
    if (!m_installer) {
        KillTimer(INSTALL_TIMER);
        return;
    }
    if (const std::optional<int> code = m_installer->Wait(0)) {
        LOG(INFO) << "Install: the installer ended with " << *code;
        FinishInstall(*code == 0);
        return;
    }
    if (std::chrono::steady_clock::now() - m_installStart < m_installLimit) {
        return;
    }
    LOG(ERROR) << "Install: the installer is still running after " << m_installLimit.count() << " ms; ending it";
    CProcessList::Terminate(m_installer->Pid(), INSTALLER_GRACE_MS);
    m_installer->Wait(INSTALLER_GRACE_MS);
    FinishInstall(false);
}

void CDownloadDlg::FinishInstall(bool succeeded)
{
    KillTimer(INSTALL_TIMER);
    m_installer.reset();
    RemoveDownload();
    if (CWnd* close = FindChild("btn_close1")) {
        close->EnableWindow(TRUE);
    }
    if (!succeeded) {
        m_state = EState::InstallFailed;
        SetPercentText(TEXT_INSTALL_FAILED);
        ::MessageBox(GetSafeHwnd(), TEXT_INSTALL_FAILED, "错误", MB_OK);
        return;
    }
    m_state = EState::Installed;
    if (CWnd* percent = FindChild("percent_text")) {
        percent->ShowWindow(SW_HIDE);
    }
    if (CWnd* progress = FindChild("progress_bar")) {
        progress->ShowWindow(SW_HIDE);
    }
    if (CWnd* run = FindChild("btn_run")) {
        run->ShowWindow(SW_SHOW);
    }
}

void CDownloadDlg::RemoveDownload()
{
    if (m_filePath.empty() || (m_transfer && !m_transfer->HasEnded())) {
        return; // a transfer still running removes its own file
    }
    ::unlink(m_filePath.c_str());
    ::rmdir(CPath::Parent(m_filePath).c_str());
}

bool CDownloadDlg::OnCommand(const std::string& name)
{
    if (name == "btn_close1") {
        OnBtnClose1();
        return true;
    }
    if (name == "btn_run") {
        OnBtnRun();
        return true;
    }
    return false;
}

void CDownloadDlg::OnBtnClose1()
{
    if (m_state == EState::Installing) {
        return;
    }
    if (m_transfer && m_transfer->IsDownloading()) {
        m_asking = true;
        const int answer = ::MessageBox(GetSafeHwnd(), TEXT_LEAVE, "退出", MB_OKCANCEL);
        m_asking = false;
        if (answer != IDOK) {
            if (m_installPending) {
                m_installPending = false;
                InstallUpdate();
            }
            return;
        }
        m_transfer->Cancel(CLOSE_WAIT_MS);
    }
    CloseDialog();
}

void CDownloadDlg::OnBtnRun()
{
    ProcessStartInfo start;
    start.Program = m_exePath;
    if (!CProcess::StartDetached(start)) {
        LOG(ERROR) << "Cannot start " << m_exePath;
    }
    CloseDialog();
}

void CDownloadDlg::CloseDialog()
{
    EndDialog(IDCANCEL);
}

void CDownloadDlg::EndNow()
{
    if (m_installer) {
        KillTimer(INSTALL_TIMER);
        CProcessList::Terminate(m_installer->Pid(), INSTALLER_GRACE_MS);
        m_installer->Wait(INSTALLER_GRACE_MS);
        m_installer.reset();
    }
    if (m_transfer) {
        m_transfer->Cancel(CLOSE_WAIT_MS);
    }
    EndDialog(IDCANCEL);
}

LRESULT CDownloadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_START_DOWNLOAD:
        switch (StartDownload()) {
        case EStart::Started:
            break;
        case EStart::NoUrl:
            ::MessageBox(GetSafeHwnd(), TEXT_CANNOT_START, "错误", MB_OK);
            break;
        case EStart::NoFile:
            ::MessageBox(GetSafeHwnd(), TEXT_WRITE_FAILED, "错误", MB_OK);
            break;
        }
        return 0;
    case WM_DOWNLOAD_PROGRESS:
        OnDownloadProgress(wParam);
        return 0;
    case WM_DOWNLOAD_DONE:
        InstallUpdate();
        return 0;
    case CDownloadTransfer::WM_DOWNLOAD_WRITE_FAILED:
        ::MessageBox(GetSafeHwnd(), TEXT_WRITE_FAILED, "错误", MB_OK);
        return 0;
    case WM_TIMER:
        if (wParam == INSTALL_TIMER) {
            OnInstallTick();
            return 0;
        }
        break;
    case WM_COMMAND:
    case WM_CLOSE:
        // While the installer runs the window only waits for it.
        if (m_state == EState::Installing &&
            (message == WM_CLOSE || LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            return 0;
        }
        break;
    default:
        break;
    }
    return CUpkeepDialog::WindowProc(message, wParam, lParam);
}
