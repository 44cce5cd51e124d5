#include "lectern/app/LecternDlg.h"

#include "lectern/app/AboutDlg.h"
#include "lectern/app/CourseSettingDlg.h"
#include "lectern/app/LecternApp.h"
#include "lectern/app/ShadowDlg.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/LecternMessages.h"
#include "lectern/core/RecordingState.h"
#include "skin/MessageBoxDlg.h"

#include "publishing/EndpointSettings.h"
#include "publishing/UploadProgress.h"

#include "components/TapedeckIds.h"
#include "framework/system/DataFolder.h"
#include "framework/system/PrivateTempFolder.h"
#include "framework/system/RemoteWindow.h"
#include "framework/window/BorderlessTemplate.h"
#include "framework/window/ProgramEnd.h"
#include "framework/window/RemoteMessageChecks.h"

#include <glog/logging.h>

namespace {

constexpr UINT CONTROL_ID = 0xFFFF;
constexpr const char* GLIMPSE_CLASS = "{DC1E7FFB-B368-46F6-A883-415901A77672}";
constexpr const char* GLIMPSE_LIBRARY = "Glimpse.so";

// The program's own messages that carry a record of the program in wParam or
// lParam (a heap record the receiver frees, a task, a window): no other
// program may ever send them. WM_SHOW_COURSE_SETTING, the record button's
// message, stays open to other programs of the user, so that a script can
// start preparing a recording.
constexpr UINT POINTER_MESSAGES[] = {WM_SKINCOMBO_NOTIFY, WM_FOREGROUND_CHANGED, WM_LIST_ITEM_BTN_CLICKED,
                                     WM_LIST_SCROLLED,    WM_UPLOAD_PROGRESS,    WM_UPLOAD_COMPLETE};

// Sent to the clip editor when the recorder closes.
constexpr UINT WM_TRIMMER_CLOSE = WM_USER + 0x1010;

const RECT RECORDER_RECT{9, 81, 9 + 577, 81 + 434};

// Runs one step of the clean-up; a failure inside it does not stop the others.
template <typename Step>
void Guarded(const char* what, Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        LOG(WARNING) << "Clean-up of " << what << " failed: " << error.what();
    } catch (...) {
        LOG(WARNING) << "Clean-up of " << what << " failed.";
    }
}

} // namespace

CLecternDlg::CLecternDlg(CWnd* parent) : CDialogEx(IDD, parent), m_strExeDir(g_ExeDir)
{
    if (const std::optional<std::string> temp = CPrivateTempFolder::Get())
        m_strTempDir = *temp + "/";
    MakeRecordingParts();
    m_coursePane = std::make_unique<CCourseListPane>(
        CCourseListPane::Members{m_listSingle, m_listMulti, m_pListTitle, m_strCutCoursePath, m_nCutChapterIndex},
        CCourseListPane::Context{
            [this] { SaveLibrary(); },
            [this](const std::string& caption, const std::string& text) { ShowCourseMessage(caption, text); },
            [this](CourseInfo& course) { ShowShare(course); }});
}

CLecternDlg::~CLecternDlg()
{
    // WM_DESTROY is handled here, so the window goes while this class still
    // stands (the endpoint and the receivers must not outlive it).
    DestroyWindow();
}

void CLecternDlg::RegisterTemplate()
{
    // Sized to 900 x 700 pixels at initialisation.
    CBorderlessTemplate{.sizeDlu = {531, 259}, .caption = CAPTION}.RegisterOnce(IDD);
}

POINT CLecternDlg::PlaceMainWindow(int screenWidth, int screenHeight, int captionHeight)
{
    const int x = (screenWidth - WIDTH) / 2;
    int y = (screenHeight - captionHeight - HEIGHT) / 2;
    if (y <= 0)
        y = 0;
    else if (y > 7)
        y -= 7;
    return POINT{x, y};
}

BOOL CLecternDlg::OnInitDialog()
{
    // 1. Icon and caption.
    CDialogEx::OnInitDialog();
    SetIconFromFile(m_strExeDir + "/images/app_icon.png");
    SetWindowText(CAPTION);
    m_devices.CreateControls();

    // 2. A forced update ends the program before anything is shown.
    if (CheckForUpdate() != 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    // 3. Size and place; the modal loop shows the window.
    const POINT place =
        PlaceMainWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYCAPTION));
    MoveWindow(place.x, place.y, WIDTH, HEIGHT, FALSE);

    m_receiver = std::make_unique<CWindowMessageReceiver>(*this);
    m_endpoint = std::make_unique<CWindowEndpoint>(CAPTION, *m_receiver);
    DeclareRemoteMessages(*m_endpoint);
    if (!m_endpoint->Listen())
        LOG(WARNING) << "Other programs cannot reach the main window (its caption is taken or no socket).";

    // 4. Device notices; without them the media dialog's retry still finds devices.
    LOG(INFO) << "Register USB Device Message";
    StartDeviceMonitor();

    // 5. The saved login.
    LOG(INFO) << "Initialize Main Dialog.";
    if (CheckLogin() != 0) {
        m_bLogin = 1;
        g_TeacherName = m_strUserName;
    }
    LOG(INFO) << "Check login info: " << m_bLogin;

    // 6. Title bar, device area, lists.
    m_bCameraFound = 0;
    m_bMicFound = 0;
    InitTitleBar();
    InitVideoModuel();
    CheckMediaStatus(FALSE);

    // 7. The level meter and its timer.
    m_devices.PlaceMeter();
    if (!g_AudioDev.empty())
        StartLevelTimer();

    // 8. The receiver of the presentation add-in's messages.
    CreatePPTReceiver();

    // 10. The notice that no camera is set; with a camera the preview starts
    // once the recorder control is hosted (OnAfterInit).
    if (g_VideoDev.empty()) {
        CMessageBoxDlg box("提示", "未设置视频设备", CMessageBoxDlg::LAYOUT_OK, 1, "", "", this);
        box.DoModal();
    }

    // 11. Hotkeys.
    LOG(INFO) << "Register shortcut";
    RegisterHotKeys();

    // 12. The record button, when both devices are there.
    m_devices.ShowRecordButtonWhenReady();

    // 13.
    PostMessage(WM_AFTER_INIT, 0, 0);
    theApp.HideSplash();
    LOG(INFO) << "OnInitDialog OUT";
    m_bInitDone = 1;
    return FALSE;
}

bool CLecternDlg::StartDeviceMonitor()
{
    m_deviceMonitor = std::make_unique<CDeviceMonitor>();
    if (!m_deviceMonitor->Start()) {
        LOG(ERROR) << "Can't register device notification: udev is not available";
        m_deviceMonitor.reset();
        return false;
    }
    m_deviceMonitor->Register(*m_receiver);
    return true;
}

void CLecternDlg::SaveSettings()
{
    theApp.SaveConfigXML();
    theApp.SaveCourseXML();
}

void CLecternDlg::CreateComponentControls()
{
    // The window is on the screen: the start-up's registration runs begin.
    theApp.RegisterComponents();
    HRESULT glimpse = m_glimpse.Create(GLIMPSE_CLASS, *this, CRect(0, 0, 1, 1), false);
    // On a first start the capture control is being registered right now.
    if (glimpse == REGDB_E_CLASSNOTREG &&
        theApp.WaitForRegistrationRun(GLIMPSE_LIBRARY, CTapedeckctrl1::REGISTRATION_WAIT_MS))
        glimpse = m_glimpse.Create(GLIMPSE_CLASS, *this, CRect(0, 0, 1, 1), false);
    if (FAILED(glimpse))
        LOG(WARNING) << "The screen capture control is not available (" << std::hex << glimpse << ").";
    const HRESULT recorder =
        m_recorder.Create(*this, RECORDER_RECT, true, m_strExeDir, theApp.RegistrationRun(TAPEDECK_LIBRARY));
    if (FAILED(recorder)) {
        LOG(WARNING) << "The recorder control is not available (" << std::hex << recorder
                     << "); the camera preview and recording fail.";
        return;
    }
    LOG(INFO) << "The recorder control is hosted.";
    m_recorder.SetDeviceErrorHandler([this] { OnRecorderDeviceError(); });
}

void CLecternDlg::InitVideoModuel()
{
    LOG(INFO) << "CLecternDlg::InitVideoModuel";
    // 3. The background copy the device choosers draw behind themselves.
    m_devices.CreateWindows();
    // 5. The list title and the two course lists, the one of the current
    // style shown.
    m_listSingle = MakeSingleCourseList();
    m_listMulti = MakeCourseList();
    m_coursePane->Create(*this);
}

void CLecternDlg::OnAfterInit()
{
    if (m_bAfterInitDone)
        return;
    m_bAfterInitDone = true;
    // An end signal came during the start: the window closes next, so the
    // components are not hosted (on a first start that would mean waiting
    // for their registration). The registration runs still start, at the
    // application's end.
    if (CProgramEnd::IsEnding()) {
        LOG(INFO) << "The program ends: the components are not hosted.";
        return;
    }
    // The component controls load their libraries in-process, which takes
    // longer than the rest of the start-up: they are hosted once the window
    // is on the screen, then the camera's preview starts.
    CreateComponentControls();
    if (!g_VideoDev.empty()) {
        LOG(INFO) << "Start preview";
        RecordPreview();
    }
    if (StartFirstRunGuide())
        return;
    OnAfterInitDeviceSteps();
}

// After the guide, or at once without one: a missing device opens the media
// settings.
void CLecternDlg::OnAfterInitDeviceSteps()
{
    m_devices.OpenMediaSettingsAfterStart();
}

bool CLecternDlg::StartFirstRunGuide()
{
    std::string dataFolder = theApp.AppDataPath();
    if (dataFolder.empty())
        dataFolder = CDataFolder::Get();
    m_freshInstall.emplace(dataFolder, m_strExeDir);
    if (!m_freshInstall->Find()) {
        m_freshInstall.reset();
        return false;
    }
    LOG(INFO) << "Fresh installation: the first-run guide follows.";
    // A timer, not a sleep: the window paints and answers meanwhile.
    SetTimer(TIMER_FIRST_RUN, FIRST_RUN_DELAY_MS);
    return true;
}

void CLecternDlg::OnFirstRunTimer()
{
    KillTimer(TIMER_FIRST_RUN);
    if (!m_freshInstall)
        return;
    RunFirstRunGuide();
    m_freshInstall->Retire();
    m_freshInstall.reset();
    OnAfterInitDeviceSteps();
}

void CLecternDlg::RunFirstRunGuide()
{
    CShadowDlg cover(this);
    cover.DoModal();
}

void CLecternDlg::ShowAboutBox()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CLecternDlg::RegisterHotKeys()
{
    m_desktopWatcher = std::make_unique<CDesktopWatcher>();
    if (!m_desktopWatcher->Start())
        LOG(WARNING) << "No desktop for the hotkeys.";
    LOG(INFO) << "Hotkey F10: "
              << m_desktopWatcher->RegisterHotKey(*m_receiver, CRecordingSequence::HOTKEY_RECORD_STOP, 0, VK_F10);
    LOG(INFO) << "Hotkey F9: "
              << m_desktopWatcher->RegisterHotKey(*m_receiver, CRecordingSequence::HOTKEY_RECORD_PAUSE, 0, VK_F9);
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

// ------------------------------------------------------- window, closing

BOOL CLecternDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CLecternDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> handled = m_devices.HandleMessage(message, wParam, lParam))
        return *handled;
    switch (message) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_NCHITTEST:
        return OnNcHitTest(lParam);
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam), message));
    case WM_AFTER_INIT:
        OnAfterInit();
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_FIRST_RUN) {
            OnFirstRunTimer();
            return 0;
        }
        if (wParam == TIMER_RECORD_CLOCK)
            OnRecordClockTick();
        break;
    case WM_OPEN_SETTING_BTN:
        return OnOpenSettingBtnClick();
    case WM_OPEN_LOGIN_BTN:
        return OnOpenLoginBtnClick();
    case WM_OPEN_SIGNUP_BTN:
        return OnOpenSignupBtnClick();
    case WM_OPEN_LOGOUT_BTN:
        return OnOpenLogOutBtnClick();
    case WM_SHOW_COURSE_SETTING:
        OnShowCourseSetting();
        return 0;
    case WM_LIST_ITEM_BTN_CLICKED:
        return OnListItemBtnClicked(wParam);
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_CHECK_COURSE_PATH:
        return OnCheckCoursePath();
    case WM_SIZE: {
        const LRESULT result = CDialogEx::WindowProc(message, wParam, lParam);
        OnSize(wParam);
        return result;
    }
    case WM_START_RECORD:
        return OnStartRecord();
    case WM_DOCK_DLG_BTN_CLICK:
        return OnDockDlgBtnClick(wParam);
    case WM_FOREGROUND_CHANGED:
        return OnForegroundWindowChanged(wParam);
    case WM_HOTKEY:
        OnHotKey(static_cast<int>(wParam));
        break;
    case WM_SCREEN_RECORDER_FAILED:
        m_sequence->OnCaptureFailed();
        return 0;
    case WM_COMMAND:
        if (const UINT command = LOWORD(wParam); command >= ID_MENU_SETTINGS && command <= ID_MENU_MULTI_CHAPTER) {
            OnSettingMenuCommand(command);
            return 0;
        }
        break;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CLecternDlg::OnPaint()
{
    {
        CPaintDC dc(this);
    }
    m_devices.FillBackgroundCopy();
}

BOOL CLecternDlg::OnEraseBkgnd(CDC* dc)
{
    // The dialog's face in the colour its WM_CTLCOLORDLG names.
    const CBrush* brush = OnCtlColor(dc, WM_CTLCOLORDLG);
    if (dc == nullptr || brush == nullptr)
        return FALSE;
    CRect box;
    dc->GetClipBox(&box);
    dc->FillRect(box, brush);
    m_devices.DrawLines(dc);
    return TRUE;
}

const CBrush* CLecternDlg::OnCtlColor(CDC* dc, UINT message)
{
    if (message != WM_CTLCOLORDLG)
        return nullptr;
    if (dc != nullptr) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(RGB(255, 255, 255));
    }
    return &m_brWhite;
}

LRESULT CLecternDlg::OnNcHitTest(LPARAM lParam)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(&point);
    if (CTitleBar::Contains(point))
        return HTCAPTION;
    return Default();
}

void CLecternDlg::OnClose()
{
    LOG(INFO) << "CLecternDlg::OnClose";
    if (CProgramEnd::IsEnding()) {
        // An end signal (log-out, shutdown, kill): no question, the confirmed
        // close. A running or paused recording is finished by ClearUpAll.
        LOG(INFO) << "Closing without questions: the program ends.";
        if (!UploadQueuesEmpty()) {
            m_coursePane->LogOut();
        }
    } else if (UploadQueuesEmpty()) {
        CMessageBoxDlg box("退出", "是否退出铭学？", CMessageBoxDlg::LAYOUT_OK_CANCEL, 1, "", "", this);
        if (box.DoModal() != IDOK)
            return;
    } else {
        CMessageBoxDlg box("提示", "现在有课程发布，是否要继续退出铭学？", CMessageBoxDlg::LAYOUT_OK_CANCEL, 0, "", "",
                           this);
        if (box.DoModal() != IDOK)
            return;
        m_coursePane->LogOut();
    }
    ClearUpAll();
    StopLevelTimer();
    PostTrimmerClose();
    EndDialog(IDCANCEL);
}

void CLecternDlg::PostTrimmerClose()
{
    if (const std::optional<CRemoteWindow> trimmer = CRemoteWindow::FindWindow(TRIMMER_CAPTION))
        trimmer->PostMessage(WM_TRIMMER_CLOSE, 0, 0);
}

int CLecternDlg::ClearUpAll()
{
    LOG(INFO) << "CLecternDlg::ClearUpAll";
    if (m_bCleanedUp)
        return 0;
    m_bCleanedUp = true;
    // A failure inside one step does not stop the others.
    Guarded("the recorders", [this] { StopRecorders(); });
    Guarded("the settings", [this] { SaveSettings(); });
    // Uploads whose end never arrived stop before their lists and the
    // client go.
    Guarded("the uploads", [this] { m_coursePane->EndUploads(); });
    DeleteOwnedWindows();
    Guarded("the cloud client", [this] { ReleaseCloudClient(); });
    Guarded("the hotkeys", [this] { UnregisterHotKeys(); });
    Guarded("old logs", [this] { DeleteOldLogs(); });
    return 0;
}

void CLecternDlg::StopRecorders()
{
    // A running or paused recording is finished (both files, the package);
    // the preview stops in every case.
    m_sequence->StopForClose();
    if (m_recorder.IsCreated())
        m_recorder.StopPreview();
}

void CLecternDlg::DeleteOwnedWindows()
{
    m_devices.DeleteWindows();
    Guarded("the recording's windows", [this] {
        m_pDockDlg.reset();
        m_pCountdownDlg.reset();
    });
    Guarded("the title bar", [this] { m_pTitleBar.reset(); });
    Guarded("the logout button", [this] { m_pLogoutButton.reset(); });
    Guarded("the user name", [this] { m_pUserNameText.reset(); });
    Guarded("the list title", [this] { m_pListTitle.reset(); });
}

void CLecternDlg::ReleaseCloudClient()
{
    // Only this window's reference: an upload worker still inside a request
    // keeps the client until it ends.
    m_pYunApi.reset();
}

void CLecternDlg::UnregisterHotKeys()
{
    if (m_desktopWatcher && m_receiver) {
        m_desktopWatcher->UnregisterHotKey(*m_receiver, CRecordingSequence::HOTKEY_RECORD_STOP);
        m_desktopWatcher->UnregisterHotKey(*m_receiver, CRecordingSequence::HOTKEY_RECORD_PAUSE);
    }
}

void CLecternDlg::DeleteOldLogs()
{
    CLecternApp::CleanUpOldLogs();
}

void CLecternDlg::OnShowCourseSetting()
{
    // A second request while the dialog is open (the record button pressed
    // again, a script) is dropped, and so is one during a recording, whose
    // course the dialog would rename.
    if (m_bCourseSettingOpen || g_state != RS_IDLE)
        return;
    m_bCourseSettingOpen = true;
    CCourseSettingDlg dialog;
    // On IDOK the settings name the new course; they are saved with the
    // others when the program closes.
    const INT_PTR result = dialog.DoModal();
    m_bCourseSettingOpen = false;
    LOG(INFO) << "Course setting ended with " << result;
    if (result == IDOK) {
        LOG(INFO) << "CLecternDlg::OnShowCourseSetting";
        m_slideMessages->ForgetHeld();
        m_sequence->OnCourseSettingAccepted();
    }
}

void CLecternDlg::OnDestroy()
{
    // Nobody may reach a window that is going away.
    m_endpoint.reset();
    m_pPPTRecvDlg.reset();
    if (m_deviceMonitor && m_receiver)
        m_deviceMonitor->Unregister(*m_receiver);
    m_deviceMonitor.reset();
    m_desktopWatcher.reset();
    m_recorder.Destroy();
    m_glimpse.Destroy();
}
