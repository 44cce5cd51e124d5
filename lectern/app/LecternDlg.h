#pragma once

#include "lectern/app/CaptureDeviceNames.h"
#include "lectern/app/CountdownDlg.h"
#include "lectern/app/CourseFileSystem.h"
#include "lectern/app/CourseListHost.h"
#include "lectern/app/CourseListPane.h"
#include "lectern/app/CourseListView.h"
#include "lectern/app/DeviceArea.h"
#include "lectern/app/DockDlg.h"
#include "lectern/app/FreshInstallMarker.h"
#include "lectern/app/LecternRecordingHost.h"
#include "lectern/app/LoginSession.h"
#include "lectern/app/MediaSettingDlg.h"
#include "lectern/app/PPTRecvDlg.h"
#include "lectern/app/RecordingSequence.h"
#include "lectern/app/SlideMessageHandler.h"
#include "lectern/app/Tapedeckctrl1.h"
#include "lectern/app/TitleBar.h"
#include "lectern/core/CourseInfo.h"
#include "skin/CommonButton.h"
#include "skin/MarkupStatic.h"
#include "skin/ProgressCtrlWave.h"
#include "skin/RecordButtonDlg.h"
#include "skin/SkinComboBox.h"
#include "skin/WNDCloseButton.h"
#include "skin/WNDMinButton.h"

#include "framework/com/ComControlHost.h"
#include "framework/gfx/Bitmap.h"
#include "framework/gfx/Brush.h"
#include "framework/gfx/DC.h"
#include "framework/system/DesktopWatcher.h"
#include "framework/system/DeviceMonitor.h"
#include "framework/system/MessageReceiver.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/window/Button.h"
#include "framework/window/Dialog.h"
#include "framework/window/WindowMessageReceiver.h"
#include "publishing/UpdateLauncher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CTavroYunApi;
struct COPYDATASTRUCT;

// The recorder's main window, the borderless 900 x 700 dialog captioned
// " 铭 学 ". Other programs of the suite find it by that caption (the
// presentation add-in, the clip editor, the updater) and send it messages.
//
// Across its top runs the dark title bar: the logo, 注册 and 登录 or the
// user's name and 注销, the settings button with its menu, minimise and
// close. The right pane shows one of the two course lists under a title
// strip; the left pane is the device area. Initialisation checks for a newer
// version first and ends at once when that update is forced; closing asks
// first, stops the uploads when there are any and cleans up. Enter and Esc
// never close it.
//
// The window keeps the wiring (its messages, start and close); its areas are
// parts with narrow interfaces: CTitleBar, CDeviceArea (through
// IDeviceAreaHost), CCourseListPane and, for the recording,
// CRecordingSequence. The parts own their controls; the members below of the
// names the window always had refer to them.
class CLecternDlg : public CDialogEx, public ICourseListHost, private IDeviceAreaHost
{
    friend class CLecternRecordingHost;

public:
    static constexpr UINT IDD = 102;
    static constexpr const char* CAPTION = " 铭 学 ";
    static constexpr const char* TRIMMER_CAPTION = " 岚桥课件编辑器 ";
    static constexpr int WIDTH = 900;
    static constexpr int HEIGHT = 700;
    static constexpr int TITLE_BAR_HEIGHT = CTitleBar::HEIGHT;
    static constexpr COLORREF BACK_COPY_COLOUR = CDeviceArea::BACK_COPY_COLOUR;
    // Control ids of the template and of the course lists.
    static constexpr UINT IDC_GLIMPSE = 1004;
    static constexpr UINT IDC_RECORDER = 1005;
    static constexpr UINT IDC_TEST_BUTTON = CDeviceArea::IDC_TEST_BUTTON;
    static constexpr UINT IDC_VIDEO_COMBO = CDeviceArea::IDC_VIDEO_COMBO;
    static constexpr UINT IDC_METER = CDeviceArea::IDC_METER;
    static constexpr UINT IDC_AUDIO_COMBO = CDeviceArea::IDC_AUDIO_COMBO;
    static constexpr int METER_RANGE = CDeviceArea::METER_RANGE;
    // The settings menu's commands.
    static constexpr UINT ID_MENU_SETTINGS = CTitleBar::ID_MENU_SETTINGS;
    static constexpr UINT ID_MENU_HELP = CTitleBar::ID_MENU_HELP;
    static constexpr UINT ID_MENU_ABOUT = CTitleBar::ID_MENU_ABOUT;
    static constexpr UINT ID_MENU_NOTHING = CTitleBar::ID_MENU_NOTHING;
    static constexpr UINT ID_MENU_EXIT = CTitleBar::ID_MENU_EXIT;
    static constexpr UINT ID_MENU_MULTI_CHAPTER = CTitleBar::ID_MENU_MULTI_CHAPTER;
    // The wait between the window showing and the first-run guide.
    static constexpr UINT_PTR TIMER_FIRST_RUN = 0x3010;
    static constexpr UINT FIRST_RUN_DELAY_MS = 1000;
    static constexpr const char* SITE_CODE = CLoginSession::SITE_CODE;
    // The recording clock's timer (one tick a second).
    static constexpr UINT TIMER_RECORD_CLOCK = 0x3001;
    static constexpr const char* DEVICE_PRESENT = CDeviceArea::DEVICE_PRESENT;
    static constexpr const char* DEVICE_MISSING = CDeviceArea::DEVICE_MISSING;

    explicit CLecternDlg(CWnd* parent = nullptr);
    ~CLecternDlg() override;

    // The dialog's template; registered once before the first DoModal.
    static void RegisterTemplate();

    // The window's top-left corner on a screen of the given size: centred
    // across, and vertically centred in the height left under a caption,
    // then raised by 7 pixels when there is room (never above the top).
    static POINT PlaceMainWindow(int screenWidth, int screenHeight, int captionHeight);

    // The level meter: the value of a level read from the recorder control
    // (truncated, not clamped), and the peak after a value.
    static int MeterValue(long level) { return CDeviceArea::MeterValue(level); }
    static int NextPeak(int value, int peak) { return CDeviceArea::NextPeak(value, peak); }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* msg) override;

    // The start-up update step: asks the update page and hands a newer
    // version to the updater. 1 when the update is forced (the dialog then
    // ends), 0 otherwise.
    virtual int CheckForUpdate();

    void InitTitleBar();
    LRESULT OnOpenSettingBtnClick();
    void OnSettingMenuCommand(UINT id);
    void SetListTitle(const std::string& title);

    // The saved login: 1 when it was taken up and the service accepted it.
    int CheckLogin();
    // Logs in with a new cloud client; 1 when the service gave a token.
    int DoLogin(std::string userName, const std::string& md5Password);
    LRESULT OnOpenLoginBtnClick();
    LRESULT OnOpenSignupBtnClick();
    LRESULT OnOpenLogOutBtnClick();

    // The course library changes: a new record at the front of the list of
    // the current style, and both lists rebuilt.
    void AddCourse(std::unique_ptr<CourseInfo> course);
    void UpdateList();

    // Course actions asked for by the lists and by the clip editor.
    // WM_LIST_ITEM_BTN_CLICKED: takes over the heap ListItemAction; 1.
    LRESULT OnListItemBtnClicked(WPARAM wParam);
    // The clip editor's report (dwData 0, the chapter's data folder): the
    // course becomes changed since publishing. 0.
    LRESULT OnCopyData(const COPYDATASTRUCT* data);
    // 0 when the last course handed to the clip editor is in the single list, else -1.
    LRESULT OnCheckCoursePath();
    void DeleteCourse(int index) override;
    // Opens the course of the current style's list in its own viewer.
    void BrowseCourse(int index);
    bool ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath) override;
    bool RenameFolder(const std::string& from, const std::string& to);
    void SaveLibrary() override;
    // The file operations of delete and rename (tests replace them).
    void SetCourseFileSystem(std::shared_ptr<CCourseFileSystem> files);
    CCourseFileSystem& CourseFiles() override;
    std::shared_ptr<CTavroYunApi> CloudClient() const override { return m_pYunApi; }
    bool IsLoggedIn() const override;
    int OpenLogin() override { return static_cast<int>(OnOpenLoginBtnClick()); }
    void ForgetLogin() override;
    void ShowShare(CourseInfo& course) override;

    void OnClose();
    int ClearUpAll();

    // The recording (the sequence itself is CRecordingSequence).
    LRESULT OnStartRecord();
    int RecordStart();
    int RecordPause();
    int RecordResume();
    void OnHotKey(int id);
    LRESULT OnDockDlgBtnClick(WPARAM code);
    // Takes over the heap caption text; 0, or -1 for the main window itself.
    LRESULT OnForegroundWindowChanged(WPARAM text);
    void OnSize(WPARAM type);
    // A slide-show message of the presentation add-in (UTF-8 text).
    void ReceivePPTMessage(const std::string& text);
    void SendSlideToRecorder(const std::string& title, const std::string& thumb);
    CRecordingSequence& RecordingSequence() { return *m_sequence; }
    CPPTRecvDlg* PPTReceiver() const { return m_pPPTRecvDlg.get(); }

    // The login dialog, run modally with this window as parent; it sets
    // m_strUserName on success and returns IDOK. Null until it exists.
    using LoginDialogFactory = std::function<INT_PTR(CLecternDlg&)>;
    void SetLoginDialog(LoginDialogFactory factory) { m_loginDialog = std::move(factory); }

    // Whom the saved login and the clean-up use.
    std::string UserFolder() const;

    // Read by the course lists and the login dialog.
    std::shared_ptr<CTavroYunApi> m_pYunApi;
    std::string m_strUserName;
    std::string m_strExeDir;
    std::string m_strTempDir;
    int m_bLogin = 0;
    int m_bRecording = 0;
    int m_nElapsedSeconds = 0;
    int m_bInitDone = 0;
    std::string m_strCutCoursePath;
    int m_nCutChapterIndex = -1;
    int m_bPresentationRunning = 0;

private:
    // The window's parts that own their controls; declared before the
    // members below that name those controls.
    CTitleBar m_titleBar{*this, m_strExeDir};

public:
    // The title bar's controls.
    std::unique_ptr<CMarkupStatic>& m_pTitleBar = m_titleBar.m_pTitleBar;
    CWNDCloseButton& m_btnClose = m_titleBar.m_btnClose;
    CWNDMinButton& m_btnMin = m_titleBar.m_btnMin;
    CCommonButton& m_btnSetting = m_titleBar.m_btnSetting;
    CCommonButton& m_btnLogin = m_titleBar.m_btnLogin;
    CCommonButton& m_btnRegister = m_titleBar.m_btnRegister;
    std::unique_ptr<CCommonButton>& m_pLogoutButton = m_titleBar.m_pLogoutButton;
    std::unique_ptr<CMarkupStatic>& m_pUserNameText = m_titleBar.m_pUserNameText;
    std::unique_ptr<CMarkupStatic> m_pListTitle;
    std::unique_ptr<ICourseListView> m_listSingle;
    std::unique_ptr<ICourseListView> m_listMulti;
    CTapedeckctrl1 m_recorder;
    CComControlHost m_glimpse;

private:
    CDeviceArea m_devices{*this, *this, m_strExeDir, m_bInitDone};

public:
    // The device area's controls and what its checks found; 1014 is a
    // hidden button whose click does nothing.
    CButton& m_btnTest = m_devices.m_btnTest;
    CSkinComboBox& m_comboVideo = m_devices.m_comboVideo;
    CSkinComboBox& m_comboAudio = m_devices.m_comboAudio;
    CProgressCtrlWave& m_meter = m_devices.m_meter;
    CDC& m_backDC = m_devices.m_backDC;
    CBitmap& m_backBitmap = m_devices.m_backBitmap;
    std::unique_ptr<CMarkupStatic>& m_pDeviceLabels = m_devices.m_pDeviceLabels;
    std::unique_ptr<CMarkupStatic>& m_pCameraStatus = m_devices.m_pCameraStatus;
    std::unique_ptr<CMarkupStatic>& m_pMicStatus = m_devices.m_pMicStatus;
    std::unique_ptr<CMarkupStatic>& m_pEarIcon = m_devices.m_pEarIcon;
    std::unique_ptr<CRecordButtonDlg>& m_pRecordButton = m_devices.m_pRecordButton;
    std::unique_ptr<CMediaSettingDlg>& m_pMediaSettingDlg = m_devices.m_pMediaSettingDlg;
    int& m_bCameraFound = m_devices.m_bCameraFound;
    int& m_bMicFound = m_devices.m_bMicFound;
    // The dialog's background brush.
    CBrush m_brWhite{RGB(255, 255, 255)};
    // The windows of a recording.
    std::unique_ptr<CDockDlg> m_pDockDlg;
    std::unique_ptr<CCountdownDlg> m_pCountdownDlg;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Seams of the start-up (tests replace them): the device notices, the
    // course lists.
    virtual bool StartDeviceMonitor();
    virtual std::unique_ptr<ICourseListView> MakeCourseList();
    virtual std::unique_ptr<ICourseListView> MakeSingleCourseList();
    // Writes the settings and the course library.
    virtual void SaveSettings();
    // The device area's windows, the list title and the course lists.
    virtual void InitVideoModuel();
    void CheckMediaStatus(BOOL prompt) override;
    // 1 when the camera's preview started.
    int RecordPreview() override;
    virtual void StartLevelTimer();
    virtual void StopLevelTimer();
    // The record button's request: the course setting dialog, modal.
    virtual void OnShowCourseSetting();
    // Posted by OnInitDialog, runs once with the window shown: hosts the
    // component controls, starts the camera's preview when one is set, then
    // the first-run steps.
    virtual void OnAfterInit();
    // The first step after the window is up: when a fresh installation left
    // its marker, the guide runs FIRST_RUN_DELAY_MS later (true) and the
    // device steps follow it; otherwise false and they run at once.
    virtual bool StartFirstRunGuide();
    // The cover with the guide, modally; returns when both have closed.
    virtual void RunFirstRunGuide();
    // What follows the first-run guide: the device checks of the start.
    virtual void OnAfterInitDeviceSteps();
    // 关于我们: the about box, modally.
    virtual void ShowAboutBox();
    // The component controls; a class that is not registered leaves its
    // control out with a warning.
    virtual void CreateComponentControls();
    // The recorder control's device-error event (the device checks answer it).
    virtual void OnRecorderDeviceError();
    // Seams of the device area (tests replace them): the device names, the
    // media settings dialog run modally, the recorder control's preview
    // restart (stop, devices, start; its result) and audio level.
    CaptureDeviceNames ListCaptureDevices() override;
    INT_PTR RunMediaSettingDlg(CMediaSettingDlg& dialog) override;
    long RestartPreview() override;
    long ReadAudioLevel() override;
    // Stops the recording; error 1 when a failure forced the stop.
    int RecordStop(int error) override;
    // The clean-up's steps, in the order ClearUpAll runs them.
    virtual void StopRecorders();
    virtual void DeleteOwnedWindows();
    virtual void ReleaseCloudClient();
    virtual void UnregisterHotKeys();
    virtual void DeleteOldLogs();

    // WM_CTLCOLOR* (message): the dialog's own background is white with
    // black text; other kinds keep the defaults (null).
    const CBrush* OnCtlColor(CDC* dc, UINT message);

private:
    // The messages other programs may send this window, and the program's
    // own messages that they never may.
    void DeclareRemoteMessages(CWindowEndpoint& endpoint) const;
    void OnDestroy();
    // The recording's parts (LecternDlgRecording.cpp).
    void MakeRecordingParts();
    void CreatePPTReceiver();
    void OnFirstRunTimer();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnNcHitTest(LPARAM lParam);
    // One second of the recording clock.
    void OnRecordClockTick();
    void ShowLoggedOutLook();
    void RegisterHotKeys();
    void PostTrimmerClose();
    bool UploadQueuesEmpty() const;
    void AddUsageEvent(const std::string& name) const;
    void ShowCourseMessage(const std::string& caption, const std::string& text);

    std::unique_ptr<CWindowEndpoint> m_endpoint;
    std::unique_ptr<CWindowMessageReceiver> m_receiver;
    std::unique_ptr<CDeviceMonitor> m_deviceMonitor;
    std::unique_ptr<CDesktopWatcher> m_desktopWatcher;
    std::unique_ptr<CUpdateLauncher> m_pUpdateLauncher;
    LoginDialogFactory m_loginDialog;
    std::optional<CFreshInstallMarker> m_freshInstall;
    // The right pane: the list title, the course lists and their actions.
    std::unique_ptr<CCourseListPane> m_coursePane;
    bool m_bAfterInitDone = false;
    bool m_bCleanedUp = false;
    bool m_bCourseSettingOpen = false;
    // The recording: the main window's side, the sequence, the add-in's
    // messages and their hidden receiver.
    std::unique_ptr<CLecternRecordingHost> m_recordingHost;
    std::unique_ptr<CRecordingSequence> m_sequence;
    std::unique_ptr<CSlideMessageHandler> m_slideMessages;
    std::unique_ptr<CPPTRecvDlg> m_pPPTRecvDlg;
};
