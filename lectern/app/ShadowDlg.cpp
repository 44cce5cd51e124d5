#include "lectern/app/ShadowDlg.h"

#include "framework/window/BorderlessTemplate.h"
#include "lectern/app/GuideDlg.h"

#include <glog/logging.h>

CShadowDlg::CShadowDlg(CWnd* parent) : CDialogEx(IDD, parent)
{
    RegisterTemplate();
}

CShadowDlg::~CShadowDlg()
{
    DestroyWindow();
}

void CShadowDlg::RegisterTemplate()
{
    // Laid over its owner at initialisation.
    CBorderlessTemplate{.sizeDlu = {100, 100}, .style = WS_POPUP | DS_SETFONT}.RegisterOnce(IDD);
}

BOOL CShadowDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    LOG(INFO) << "CShadowDlg::SetTransparentWnd";
    // Without a compositor the cover shows opaque black.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, ALPHA, LWA_ALPHA);
    CRect cover(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (CWnd* owner = GetOwner())
        owner->GetWindowRect(&cover);
    MoveWindow(cover, FALSE);
    ShowWindow(SW_SHOW);
    PostMessage(WM_SHOW_GUIDE, 0, 0);
    return TRUE;
}

LRESULT CShadowDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOW_GUIDE:
        OnShowGuide();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CShadowDlg::OnShowGuide()
{
    CGuideDlg guide(this);
    guide.DoModal();
}

void CShadowDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, RGB(0, 0, 0));
}
