#pragma once

#include "leafer/app/ViewerInstance.h"
#include "leafer/server/CourseServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;

// The viewer's application object: ends an older running viewer, refreshes
// the installed copy, decides which course to serve, hands the course to a
// newer installed copy when started without a page, serves the course and
// opens the browser on it.
class CViewerApp
{
public:
    enum class EStart
    {
        SERVING,     // the server runs; keep the process alive
        HANDED_OVER, // a newer installed copy took the course; end now
        NO_PAGE,     // nothing to show; end now
    };

    // arguments as main received them; runningExe the real path of this
    // program.
    CViewerApp(std::vector<std::string> arguments, std::string runningExe, std::string dataHome);

    EStart InitInstance();

    // Serves the course of an absolute page path and opens the browser.
    EStart ServeCourse(const std::string& pagePath);

    // "Open another course": starts the installed copy (when it is newer)
    // or this program with the page; when that start succeeds this viewer
    // ends (HANDED_OVER). When it fails, this viewer switches its server to
    // the new course and opens the browser again. An empty page (dialog
    // cancelled) changes nothing.
    EStart OnOpenOtherCourse(const std::string& pagePath);
    // The tray's "打开其它课件...": asks for the page (CPageDialog), then as above.
    EStart OnOpenOtherCourse();

    // The tray's "关于(&A)...": the About box, modal over owner.
    void OnAppAbout(CWnd* owner) const;

    // "Open course": the browser again, on the running server.
    bool OnOpenCourse() const { return LaunchBrowser(); }

    // Opens the browser on the running server: "http://127.0.0.1:<port>".
    bool LaunchBrowser() const;

    // Once serving, with the event loop running: a newer viewer's request to
    // close runs onClose.
    bool ListenForNewerViewer(std::function<void()> onClose) { return m_instance.Listen(std::move(onClose)); }

    // Stops the server (frees the port); again is harmless.
    void ExitInstance();

    int ServerPort() const { return m_server.GetServerPort(); }
    const std::string& InstalledCopyPath() const { return m_installedCopyPath; }

private:
    EStart PrepareCourse();
    bool HandOverToInstalledCopy(const std::string& pagePath) const;
    bool IsInstalledCopyNewer() const;

    std::vector<std::string> m_arguments;
    std::string m_runningExe;
    std::string m_dataHome;
    std::string m_installedCopyPath;
    CViewerInstance m_instance;
    CCourseServer m_server;
};
