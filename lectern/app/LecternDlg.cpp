#include "lectern/app/LecternDlg.h"

#include "lectern/app/CourseSettingDlg.h"
#include "lectern/app/LecternApp.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"

#include "lectern/publishing/EndpointSettings.h"
#include "lectern/publishing/UploadProgress.h"

#include "framework/window/RemoteMessageChecks.h"

#include <glog/logging.h>

namespace {

// The program's own messages that carry a record of the program in wParam or
// lParam (a heap record the receiver frees, a task, a window): no other
// program may ever send them. WM_SHOW_COURSE_SETTING, the record button's
// message, stays open to other programs of the user, so that a script can
// start preparing a recording.
constexpr UINT POINTER_MESSAGES[] = {WM_SKINCOMBO_NOTIFY, WM_FOREGROUND_CHANGED, WM_LIST_ITEM_BTN_CLICKED,
                                     WM_LIST_SCROLLED,    WM_UPLOAD_PROGRESS,    WM_UPLOAD_COMPLETE};

} // namespace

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
    DeclareRemoteMessages(*m_endpoint);
    if (!m_endpoint->Listen())
        LOG(WARNING) << "Other programs cannot reach the main window (its caption is taken or no socket).";
    theApp.HideSplash();
    return TRUE;
}

void CLecternDlg::DeclareRemoteMessages(CWindowEndpoint& endpoint) const
{
    for (UINT message : POINTER_MESSAGES)
        endpoint.DeclarePointerMessage(message);
    // What other programs send the main window: the clip editor's report
    // (WM_COPYDATA), the desktop's and the scripts' close, the settings
    // menu's commands (WM_COMMAND with lParam 0), and the record button's
    // message.
    endpoint.Accept(WM_COPYDATA);
    endpoint.Accept(WM_CLOSE);
    endpoint.Accept(WM_COMMAND, CRemoteMessageChecks::Command(*this));
    endpoint.Accept(WM_SHOW_COURSE_SETTING);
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
    case WM_SHOW_COURSE_SETTING:
        OnShowCourseSetting();
        return 0;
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

void CLecternDlg::OnShowCourseSetting()
{
    // A second request while the dialog is open (the record button pressed
    // again, a script) is dropped.
    if (m_bCourseSettingOpen)
        return;
    m_bCourseSettingOpen = true;
    CCourseSettingDlg dialog;
    // On IDOK the settings name the new course; they are saved with the
    // others when the program closes.
    const INT_PTR result = dialog.DoModal();
    m_bCourseSettingOpen = false;
    LOG(INFO) << "Course setting ended with " << result;
}

void CLecternDlg::OnDestroy()
{
    // Nobody may reach a window that is going away.
    m_endpoint.reset();
}
