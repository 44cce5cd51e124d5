#include "upkeep/MainDlg.h"

#include "upkeep/DownloadDlg.h"
#include "upkeep/Layout.h"
#include "upkeep/ui/Label.h"
#include "upkeep/ui/PictureButton.h"
#include "upkeep/ui/UpkeepFonts.h"

#include "framework/system/Path.h"
#include "framework/window/TextView.h"

#include <glog/logging.h>

using namespace NoticeLayout;

CMainDlg::CMainDlg(SUpdateInfo info, std::string programFolder)
    : CUpkeepDialog(IDD, CAPTION, WIDTH, HEIGHT), m_info(std::move(info)), m_programFolder(std::move(programFolder))
{
}

CMainDlg::~CMainDlg()
{
    DestroyWindow();
}

std::string CMainDlg::Picture(const std::string& name) const
{
    return CPath::Join(m_programFolder, "images", "Upkeep", name);
}

BOOL CMainDlg::OnInitDialog()
{
    CUpkeepDialog::OnInitDialog();
    SetCaptionArea(CRect(0, 0, WIDTH, CAPTION_HEIGHT));
    m_captionPicture.Load(Picture("caption_bg.png"));
    m_logo.Load(Picture("logo.png"));

    if (auto* close = AddChild<CPictureButton>("btn_close", "", WS_CHILD | WS_VISIBLE,
                                               CRect(WIDTH - CLOSE_FROM_RIGHT, CLOSE_TOP,
                                                     WIDTH - CLOSE_FROM_RIGHT + CLOSE_SIZE, CLOSE_TOP + CLOSE_SIZE))) {
        close->SetPictures(Picture("close_normal.png"), Picture("close_hover.png"), Picture("close_pressed.png"));
    }
    if (auto* title = AddChild<CLabel>("title", "铭学更新程序",
                                       CRect(TITLE_LEFT, TITLE_TOP, WIDTH - 20, TITLE_TOP + TEXT_LINE_HEIGHT))) {
        title->SetLook(TITLE_COLOUR, TITLE_FONT_PX, CLabel::EAlign::Left);
    }
    if (auto* subtitle =
            AddChild<CLabel>("subtitle", "检测到新版本，需要更新后才能使用铭学",
                             CRect(SUBTITLE_LEFT, SUBTITLE_TOP, WIDTH - 20, SUBTITLE_TOP + TEXT_LINE_HEIGHT))) {
        subtitle->SetLook(TITLE_COLOUR, SUBTITLE_FONT_PX, CLabel::EAlign::Left);
    }
    if (auto* content = AddChild<CTextView>("re_content", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CONTENT)) {
        content->SetFontFace(UPKEEP_FONT_FACE);
        content->SetBackgroundColor(MAIN_COLOUR);
        content->SetTextColor(EDIT_COLOUR);
        content->SetMargins(CONTENT_MARGINS.left, CONTENT_MARGINS.top, CONTENT_MARGINS.right, CONTENT_MARGINS.bottom);
        content->SetRuns(BuildUpdateNotes(m_info));
        content->ScrollToTop();
    }
    if (auto* ok = AddChild<CPictureButton>("btn_ok", "", WS_CHILD | WS_VISIBLE,
                                            m_info.forced ? FORCED_OK_BUTTON : OK_BUTTON)) {
        ok->SetPictures(Picture("btn_ok_normal.png"), Picture("btn_ok_hover.png"), Picture("btn_ok_pressed.png"));
        ok->SetCaption("下载并安装", RGB(255, 255, 255), BUTTON_FONT_PX);
    }
    if (auto* cancel =
            AddChild<CPictureButton>("btn_cancel", "", WS_CHILD | (m_info.forced ? 0 : WS_VISIBLE), CANCEL_BUTTON)) {
        cancel->SetPictures(Picture("btn_cancel_normal.png"), Picture("btn_cancel_hover.png"),
                            Picture("btn_cancel_pressed.png"));
        cancel->SetCaption("忽略更新", RGB(255, 255, 255), BUTTON_FONT_PX);
    }
    if (m_endRequested) {
        EndDialog(0);
    }
    return TRUE;
}

void CMainDlg::PaintBackground(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, WIDTH, CAPTION_HEIGHT), RGB(0x38, 0x40, 0x46));
    dc.DrawImage(m_captionPicture, CRect(0, 0, WIDTH, CAPTION_HEIGHT));
    dc.DrawImage(m_logo, LOGO);
    dc.FillSolidRect(MAIN, MAIN_COLOUR);
}

bool CMainDlg::OnCommand(const std::string& name)
{
    if (name == "btn_close" || name == "btn_cancel") {
        LOG(INFO) << "Update ignored";
        EndDialog(0);
        return true;
    }
    if (name == "btn_ok") {
        OnBtnOk();
        return true;
    }
    return false;
}

void CMainDlg::OnBtnOk()
{
    ShowWindow(SW_HIDE);
    CDownloadDlg download(m_info.url, m_info.exePath, m_programFolder);
    m_download = &download;
    download.DoModal();
    m_download = nullptr;
    EndDialog(IDOK);
}

void CMainDlg::EndNow()
{
    if (m_download != nullptr) {
        m_download->EndNow();
    }
    if (GetSafeHwnd() == nullptr) {
        m_endRequested = true;
        return;
    }
    EndDialog(0);
}
