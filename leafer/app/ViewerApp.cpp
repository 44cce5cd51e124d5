#include "leafer/app/ViewerApp.h"

#include "framework/system/VersionNote.h"
#include "leafer/app/CourseLocation.h"
#include "leafer/app/PageDialog.h"
#include "leafer/app/ViewerAboutDlg.h"
#include "leafer/app/ViewerInstaller.h"

#include "framework/system/DesktopOpener.h"
#include "framework/system/Path.h"
#include "framework/system/Process.h"
#include "publishing/EndpointSettings.h"

#include <glog/logging.h>

#include <unistd.h>

#include <climits>

namespace {

std::string CurrentFolder()
{
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) != nullptr ? folder : "/";
}

// Starts a viewer copy detached, with the page as its one argument.
bool StartViewer(const std::string& program, const std::string& pagePath)
{
    ProcessStartInfo info;
    info.Program = program;
    info.Arguments = {pagePath};
    info.Show = EShowWindow::Hidden;
    return CProcess::StartDetached(info).has_value();
}

} // namespace

CViewerApp::CViewerApp(std::vector<std::string> arguments, std::string runningExe, std::string dataHome)
    : m_arguments(std::move(arguments)), m_runningExe(std::move(runningExe)), m_dataHome(std::move(dataHome))
{
}

CViewerApp::EStart CViewerApp::InitInstance()
{
    m_instance.CloseOlderAndClaim();
    return PrepareCourse();
}

CViewerApp::EStart CViewerApp::PrepareCourse()
{
    CViewerInstaller::CResult installed = CViewerInstaller::InstallViewerCopy(m_runningExe, m_dataHome);
    m_installedCopyPath = installed.m_installedPath;

    std::string page = CCourseLocation::PageArgument(m_arguments, CurrentFolder());
    bool fromArgument = !page.empty();
    if (!fromArgument)
        page = CCourseLocation::FindDefaultPage(CPath::Parent(m_runningExe));
    if (page.empty())
        page = CPageDialog::AskForPage(CPath::Parent(m_runningExe));
    if (page.empty()) {
        LOG(INFO) << "No page chosen; the viewer ends";
        return EStart::NO_PAGE;
    }
    if (!fromArgument && HandOverToInstalledCopy(page))
        return EStart::HANDED_OVER;
    return ServeCourse(page);
}

CViewerApp::EStart CViewerApp::ServeCourse(const std::string& page)
{
    CCourseSite site = CCourseLocation::ChooseSite(page);
    if (CCourseLocation::IsTooWideToServe(site.m_root)) {
        LOG(ERROR) << "Refusing to serve " << site.m_root
                   << " (the file system, the home folder or a folder above it) for " << page;
        return EStart::NO_PAGE;
    }
    if (m_server.StartCourseServer(site.m_root, site.m_defaultPage, CCourseServer::DEFAULT_PORT) == 0)
        LaunchBrowser();
    else
        LOG(ERROR) << "The course server did not start; no browser is opened";
    return EStart::SERVING;
}

bool CViewerApp::IsInstalledCopyNewer() const
{
    if (m_installedCopyPath.empty() || CViewerInstaller::IsSameFile(m_runningExe, m_installedCopyPath))
        return false;
    std::string mine = CVersionNote::GetFileVersionString(m_runningExe);
    std::string installed = CVersionNote::GetFileVersionString(m_installedCopyPath);
    return CVersionNote::CompareTexts(mine, installed) < 0;
}

bool CViewerApp::HandOverToInstalledCopy(const std::string& pagePath) const
{
    if (!IsInstalledCopyNewer())
        return false;
    LOG(INFO) << "Handing " << pagePath << " to the installed viewer";
    return StartViewer(m_installedCopyPath, pagePath);
}

CViewerApp::EStart CViewerApp::OnOpenOtherCourse(const std::string& pagePath)
{
    if (pagePath.empty())
        return EStart::SERVING;
    m_installedCopyPath = CViewerInstaller::InstallViewerCopy(m_runningExe, m_dataHome).m_installedPath;
    std::string program = IsInstalledCopyNewer() ? m_installedCopyPath : m_runningExe;
    // This viewer ends only once the new one has started; until then it
    // keeps serving.
    if (StartViewer(program, pagePath))
        return EStart::HANDED_OVER;
    LOG(WARNING) << "Cannot start " << program << "; this viewer serves the course itself";
    return ServeCourse(pagePath);
}

CViewerApp::EStart CViewerApp::OnOpenOtherCourse()
{
    return OnOpenOtherCourse(CPageDialog::AskForPage(CPath::Parent(m_runningExe)));
}

void CViewerApp::OnAppAbout(CWnd* owner) const
{
    CViewerAboutDlg about(m_runningExe, CEndpointSettings::Load(), owner);
    about.DoModal();
}

bool CViewerApp::LaunchBrowser() const
{
    int port = m_server.GetServerPort();
    if (port <= 0)
        return false;
    return CDesktopOpener::Open("http://127.0.0.1:" + std::to_string(port));
}

void CViewerApp::ExitInstance()
{
    m_server.Stop();
}
