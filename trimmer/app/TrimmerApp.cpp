#include "trimmer/app/TrimmerApp.h"

#include "trimmer/app/FormatNowTime.h"
#include "trimmer/ui/TrimmerDlg.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "lectern/publishing/EndpointSettings.h"
#include "lectern/publishing/LogCollect.h"

#include "framework/system/DataFolder.h"
#include "framework/system/EndSignalWatcher.h"
#include "framework/system/LogSetup.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"

#include <glog/logging.h>

namespace trimmer {

CTrimmerApp::CTrimmerApp() = default;

CTrimmerApp::~CTrimmerApp() = default;

std::string CTrimmerApp::FirstPlainArgument(const std::vector<std::string>& arguments)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].empty() && arguments[i][0] != '-') {
            return arguments[i];
        }
    }
    return {};
}

int CTrimmerApp::Run(int argc, char** argv)
{
    // Qt may take its own switches out of argv; the command line is read first.
    m_arguments.assign(argv, argv + argc);
    CLogSetup::Init(INSTANCE_NAME, CDataFolder::GetSubFolder("log"));
    int exitCode = 0;
    {
        CGuiApplication gui(argc, argv);
        CGuiApplication::SetProgramName(INSTANCE_NAME);
        CMessageBoxLog::InstallFromEnvironment();
        m_endSignals = std::make_unique<CEndSignalWatcher>([this](int) { OnEndSignal(); });
        InitInstance();
        exitCode = ExitInstance();
        m_endSignals.reset();
    }
    CLogSetup::Shutdown();
    return exitCode;
}

bool CTrimmerApp::InitInstance()
{
    LOG(INFO) << "CTrimmerApp::InitInstance";
    m_instanceLock = CSingleInstanceLock::TryAcquire(INSTANCE_NAME);
    if (!m_instanceLock) {
        MessageBox(nullptr, ALREADY_RUNNING_TEXT, INSTANCE_NAME, MB_OK);
        return false;
    }

    m_dataFolder = FirstPlainArgument(m_arguments);
    // The editor's own collector with its own buffer file, never the recorder's.
    LogCollectOptions options;
    options.bufferPath = CDataFolder::Get() + "TrimmerLogcol";
    m_events = std::make_unique<CLogCollect>(std::move(options));
    CTrimmerDlg dialog(*m_events, MakeProgramParts);
    if (!dialog.LoadCourseData(m_dataFolder)) {
        return false;
    }
    m_events->SetUrl(CEndpointSettings::Load().StatisticsUrlPrefix());
    m_events->AddEvent(LogEvent{"appstart", INSTANCE_NAME, FormatNowTime()});

    m_mainWindow = &dialog;
    dialog.DoModal();
    m_mainWindow = nullptr;
    return false;
}

int CTrimmerApp::ExitInstance()
{
    return 0;
}

void CTrimmerApp::OnEndSignal()
{
    LOG(INFO) << "Closing on an end signal";
    if (m_mainWindow != nullptr && m_mainWindow->GetSafeHwnd() != nullptr) {
        m_mainWindow->PostMessage(WM_TRIMMER_END_SIGNAL);
        return;
    }
    // Before the main window (the box of a second copy): close what is open.
    CGuiApplication::CloseAllWindows();
}

} // namespace trimmer
