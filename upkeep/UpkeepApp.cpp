#include "upkeep/UpkeepApp.h"

#include "upkeep/MainDlg.h"
#include "upkeep/UpdateInfo.h"

#include "framework/system/DataFolder.h"
#include "framework/system/EndSignalWatcher.h"
#include "framework/system/EndSignals.h"
#include "framework/system/LogSetup.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "framework/system/SingleInstanceLock.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"

#include <curl/curl.h>
#include <glog/logging.h>

#include <csignal>
#include <cstdlib>

int CUpkeepApp::Run(int argc, char** argv)
{
    CEndSignals::Block();
    const std::string commandLine = CommandLineText(argc, argv);
    if (commandLine.empty()) {
        return 0;
    }
    const std::optional<SUpdateInfo> info = ParseUpdateInfo(commandLine);
    if (!info) {
        return 0;
    }
    // The installer replaces the program the user runs. Set before any thread
    // exists, so the environment is never changed under a reader.
    if (std::getenv(INSTALL_DIR_VARIABLE) == nullptr && !info->exePath.empty() && info->exePath.front() == '/') {
        ::setenv(INSTALL_DIR_VARIABLE, CPath::Parent(info->exePath).c_str(), 1);
    }
    std::signal(SIGPIPE, SIG_IGN);
    CLogSetup::Init("Upkeep", CPath::Join(CDataFolder::Get(), "log"));
    curl_global_init(CURL_GLOBAL_DEFAULT);

    CGuiApplication app(argc, argv);
    CGuiApplication::SetProgramName("Upkeep");
    CMessageBoxLog::InstallFromEnvironment();

    std::optional<CSingleInstanceLock> lock = CSingleInstanceLock::TryAcquire(UpdaterInstanceName(info->title));
    if (!lock) {
        ::MessageBox(nullptr, "检测到更新程序已在运行", "提示", MB_OK);
        curl_global_cleanup();
        CLogSetup::Shutdown();
        return 0;
    }

    const std::string programFolder = CPath::Parent(CProcess::CurrentExecutablePath());
    CMainDlg notice(*info, programFolder);
    bool signalled = false;
    CEndSignalWatcher watcher([&](int signalNumber) {
        LOG(INFO) << "Ending on signal " << signalNumber;
        signalled = true;
        // The window layer has closed the boxes and dialogs that were open
        // (CProgramEnd); the download and a running installer end here.
        notice.EndNow();
    });
    const INT_PTR result = notice.DoModal();
    curl_global_cleanup();
    CLogSetup::Shutdown();
    return signalled ? 0 : static_cast<int>(result);
}
