#include "lectern/app/LecternApp.h"

#include "lectern/app/ComponentRegistrar.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/app/LeftoverRecordings.h"
#include "lectern/app/LoginDlg.h"
#include "lectern/app/ScreenRecorderModule.h"
#include "lectern/app/SplashWindow.h"

#include "lectern/core/AppVersion.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/SettingsFile.h"

#include "publishing/EndpointSettings.h"
#include "publishing/LogCollect.h"
#include "publishing/LogEvent.h"
#include "publishing/ProgramVersion.h"

#include "framework/system/DataFolder.h"
#include "framework/system/DirectoryWalker.h"
#include "framework/system/EndSignalWatcher.h"
#include "framework/system/FileOperation.h"
#include "framework/system/LogSetup.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "framework/system/TimeText.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"
#include "framework/window/ProgramEnd.h"

#include <glog/logging.h>

#include <sys/stat.h>

#include <ctime>

CLecternApp theApp;

// Construction does nothing: theApp is built while the program's globals
// are still being built, in an order across files that nobody controls
// (g_ExeDir set here could be emptied again by its own constructor). Run sets
// them up first thing instead.
CLecternApp::CLecternApp() = default;

CLecternApp::~CLecternApp() = default;

std::string CLecternApp::LogFolder()
{
    return CDataFolder::GetSubFolder("log");
}

void CLecternApp::CleanUpOldLogs()
{
    const std::time_t now = std::time(nullptr);
    DirectoryWalker walker(LogFolder());
    bool isFolder = false;
    std::string path;
    while (walker.Next(&isFolder, path, false)) {
        struct stat info
        {
        };
        if (isFolder || ::lstat(path.c_str(), &info) != 0)
            continue;
        if (now - info.st_mtime > LOG_KEEP_SECONDS && !CFileOperation().DeletePath(path))
            LOG(WARNING) << "Cannot delete the old log " << path;
    }
}

void CLecternApp::InitLog()
{
    // One log folder in the data folder: the program folder may be read-only
    // and the working folder may be anything ("/", the home folder).
    CLogSetup::Init(INSTANCE_NAME, LogFolder());
}

int CLecternApp::Run(int argc, char** argv)
{
    g_ExeDir = CFileOperation().GetExeFolder();
    InitLog();
    int exitCode = EXIT_NORMAL;
    {
        CGuiApplication gui(argc, argv);
        CGuiApplication::SetProgramName(INSTANCE_NAME);
        CMessageBoxLog::InstallFromEnvironment();
        m_endSignals = std::make_unique<CEndSignalWatcher>([this](int signalNumber) { OnEndSignal(signalNumber); });
        InitInstance();
        exitCode = ExitInstance();
        m_endSignals.reset();
    }
    CLogSetup::Shutdown();
    return exitCode;
}

bool CLecternApp::InitInstance()
{
    // Nothing before this check may write a file: a second copy leaves the
    // first one's settings, library and logs alone.
    m_instanceLock = CSingleInstanceLock::TryAcquire(INSTANCE_NAME);
    if (!m_instanceLock) {
        AfxMessageBox(ALREADY_RUNNING_TEXT, MB_OK);
        m_exitCode = EXIT_ALREADY_RUNNING;
        return false;
    }

    ShowSplash();
    g_AppVersion = GetAppVersion();
    LOG(INFO) << "App Version: " << g_AppVersion;
    InitAppDataPath();
    LoadConfigXML();
    LoadCourseXML();
    FinishLeftoverRecordings();
    StartUsageEvents();

    RunMainWindow();
    // A start whose window never showed (a forced update) still registers.
    RegisterComponents();

    // What the main window's clean-up does when it closes: keep the settings
    // and the library, and keep the usage events not yet sent.
    SaveConfigXML();
    SaveCourseXML();
    CleanUpOldLogs();
    CLogCollect::GetInstance().Shutdown();
    return false;
}

int CLecternApp::ExitInstance()
{
    FreeCourseLists();
    return m_exitCode;
}

void CLecternApp::RegisterComponents()
{
    if (m_bRegistrationStarted)
        return;
    m_bRegistrationStarted = true;
    m_registrations = CComponentRegistrar::RegisterComponents(g_ExeDir);
}

std::optional<pid_t> CLecternApp::RegistrationRun(const std::string& fileName) const
{
    const std::string library = CPath::Join(g_ExeDir, fileName);
    for (const CComponentRegistrar::Started& run : m_registrations) {
        if (run.Library == library)
            return run.Pid;
    }
    return std::nullopt;
}

bool CLecternApp::WaitForRegistrationRun(const std::string& fileName, int timeoutMs) const
{
    const std::optional<pid_t> run = RegistrationRun(fileName);
    return run && CProcess::WaitForEnd(*run, timeoutMs);
}

void CLecternApp::ShowSplash()
{
    if (m_pSplash)
        return;
    auto splash = std::make_unique<CSplashWindow>(CPath::Join(g_ExeDir, "images", "splash.png"));
    if (!splash->CreateSplash())
        return;
    splash->Show();
    // The program's loop starts only with the main window: the first frame
    // reaches the screen now, and the picture turns whenever the loop runs.
    CGuiApplication::ProcessPendingEvents();
    m_pSplash = std::move(splash);
}

void CLecternApp::HideSplash()
{
    if (!m_pSplash)
        return;
    m_pSplash->Close();
    LOG(INFO) << "hiderslash";
    m_pSplash.reset();
}

std::string CLecternApp::GetAppVersion()
{
    LOG(INFO) << "CLecternApp::GetAppVersion";
    return AppVersionOfFile(CProcess::CurrentExecutablePath());
}

void CLecternApp::InitAppDataPath()
{
    LOG(INFO) << "Init app data path.";
    m_strAppDataPath = CDataFolder::Get();
    LOG(INFO) << "App data path: " << m_strAppDataPath;
}

void CLecternApp::LoadConfigXML()
{
    CSettingsFile::Load(m_strAppDataPath, g_ExeDir);
}

void CLecternApp::SaveConfigXML()
{
    CSettingsFile::Save(m_strAppDataPath);
}

void CLecternApp::LoadCourseXML()
{
    CCourseLibraryFile::Load(m_strAppDataPath);
}

void CLecternApp::FinishLeftoverRecordings()
{
    using Style = CLeftoverRecordings::ECourseStyle;
    const CLeftoverRecordings::Finisher finish = [](const std::string& leftover, const std::string& output) {
        return CScreenRecorderModule::FinishRecording(g_ExeDir, leftover, output);
    };
    const int finished = CLeftoverRecordings::FinishCourses(g_SingCourseList, Style::SingleChapter, finish) +
                         CLeftoverRecordings::FinishCourses(g_MultiCourseList, Style::MultiChapter, finish);
    if (finished > 0)
        LOG(INFO) << "Finished the recordings of " << finished << " chapter(s) that an earlier run left unfinished.";
}

void CLecternApp::SaveCourseXML()
{
    CCourseLibraryFile::Save(m_strAppDataPath);
}

void CLecternApp::StartUsageEvents()
{
    CLogCollect& collector = CLogCollect::GetInstance();
    collector.SetUrl(CEndpointSettings::Load().StatisticsUrlPrefix());
    collector.Start();
    collector.AddEvent(LogEvent{"appstart", "null", CurrentTimeString()});
}

void CLecternApp::RunMainWindow()
{
    CLecternDlg::RegisterTemplate();
    CLecternDlg dialog;
    dialog.SetLoginDialog([](CLecternDlg& owner) {
        CLoginDlg login(owner);
        return login.DoModal();
    });
    m_pMainWnd = &dialog;
    CProgramEnd::SetMainWindow(&dialog);
    dialog.DoModal();
    CProgramEnd::SetMainWindow(nullptr);
    m_pMainWnd = nullptr;
}

void CLecternApp::OnEndSignal(int signalNumber)
{
    // The window layer has closed what was open (CProgramEnd); the main
    // window gets WM_CLOSE once nothing runs above it, or as soon as it
    // exists, and closes without its question.
    LOG(INFO) << "Closing on signal " << signalNumber;
}
