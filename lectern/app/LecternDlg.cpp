#include "lectern/app/LecternDlg.h"

#include "lectern/app/LecternApp.h"
#include "lectern/core/LecternGlobals.h"

#include "lectern/publishing/EndpointSettings.h"

#include <glog/logging.h>

CLecternDlg::CLecternDlg(CWnd* parent) : CDialogEx(IDD, parent) {}

CLecternDlg::~CLecternDlg()
{
    // WM_DESTROY is handled here, so the window goes while this class still
    // stands (the endpoint must not outlive it).
    DestroyWindow();
}

void CLecternDlg::RegisterTemplate()
{
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    // 640 x 400 pixels.
    dialogTemplate.widthDlu = 427;
    dialogTemplate.heightDlu = 246;
    dialogTemplate.caption = CAPTION;
    CDialogTemplate::Register(IDD, dialogTemplate);
}

BOOL CLecternDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    if (CheckForUpdate() != 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_endpoint = std::make_unique<CWindowEndpoint>(CAPTION, *this);
    if (!m_endpoint->Listen())
        LOG(WARNING) << "Other programs cannot reach the main window (its caption is taken or no socket).";
    theApp.HideSplash();
    return TRUE;
}

int CLecternDlg::CheckForUpdate()
{
    if (!m_pUpdateLauncher) {
        UpdateLauncherOptions options;
        options.pageUrl = CEndpointSettings::Load().UpdatePageUrl();
        options.updaterPath = g_ExeDir + "/Upkeep";
        options.hideSplash = [] { theApp.HideSplash(); };
        m_pUpdateLauncher = std::make_unique<CUpdateLauncher>(std::move(options));
    }
    return m_pUpdateLauncher->CheckForUpdate();
}

LRESULT CLecternDlg::ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery)
{
    if (delivery == EMessageDelivery::Sent)
        return SendMessage(message, wParam, lParam);
    PostMessage(message, wParam, lParam);
    return 0;
}

LRESULT CLecternDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CLecternDlg::OnClose()
{
    LOG(INFO) << "CLecternDlg::OnClose";
    EndDialog(IDCANCEL);
}

void CLecternDlg::OnDestroy()
{
    // Nobody may reach a window that is going away.
    m_endpoint.reset();
}
