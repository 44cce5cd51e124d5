#include "trimmer/app/TrimmerApp.h"

#include "trimmer/model/FormatNowTime.h"
#include "trimmer/ui/TrimmerDlg.h"
#include "trimmer/ui/TrimmerMessages.h"

#include "publishing/EndpointSettings.h"
#include "publishing/LogCollect.h"

#include "framework/system/DataFolder.h"
#include "framework/system/EndSignalWatcher.h"
#include "framework/system/LogSetup.h"
#include "framework/system/VersionNote.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"
#include "framework/window/ProgramEnd.h"

#include <glog/logging.h>

#include <cstdlib>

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
    m_events = MakeEventCollector();
    CTrimmerDlg dialog(*m_events, MakeProgramParts);
    if (!dialog.LoadCourseData(m_dataFolder)) {
        return false;
    }
    m_events->SetUrl(CEndpointSettings::Load().StatisticsUrlPrefix());
    m_events->CollectSystemInfo();
    m_events->AddEvent(LogEvent{"appstart", INSTANCE_NAME, FormatNowTime()});
    m_events->Start(EventInterval());

    m_mainWindow = &dialog;
    // An end signal reaches the editor as its own message, which skips the
    // question about unsaved edits.
    CProgramEnd::SetMainWindow(&dialog, WM_TRIMMER_END_SIGNAL);
    dialog.DoModal();
    CProgramEnd::SetMainWindow(nullptr);
    m_mainWindow = nullptr;
    // The events of the close reach the buffer file before the program ends.
    m_events->Shutdown();
    return false;
}

std::unique_ptr<CLogCollect> CTrimmerApp::MakeEventCollector()
{
    // The editor's own collector with its own buffer file, never the
    // recorder's, naming the editor in every message.
    LogCollectOptions options;
    options.bufferPath = CDataFolder::Get() + BUFFER_FILE_NAME;
    options.app = LogCollectApp{APP_CODE, APP_NAME, EventVersionText(CVersionNote::ReadFileVersion("/proc/self/exe"))};
    options.urlEncode = UrlEncodeLogForm;
    return std::make_unique<CLogCollect>(std::move(options));
}

std::string CTrimmerApp::EventVersionText(const std::optional<CVersionNote::Version>& version)
{
    if (!version) {
        return {};
    }
    return std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." + std::to_string((*version)[3]);
}

std::chrono::milliseconds CTrimmerApp::EventInterval()
{
    // Tests shorten the five minutes.
    const char* text = std::getenv(INTERVAL_VARIABLE);
    if (text != nullptr) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0) {
            return std::chrono::milliseconds(value);
        }
    }
    return CLogCollect::DEFAULT_INTERVAL;
}

int CTrimmerApp::ExitInstance()
{
    return 0;
}

void CTrimmerApp::OnEndSignal()
{
    // The window layer has closed what was open (CProgramEnd) and posts the
    // main window WM_TRIMMER_END_SIGNAL once nothing runs above it.
    LOG(INFO) << "Closing on an end signal";
}

} // namespace trimmer
