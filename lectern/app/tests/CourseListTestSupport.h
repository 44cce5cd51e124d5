#pragma once

// What the tests of both course lists share: looking into row trees, files,
// scripted message boxes, failing file operations and a main window that
// saves into the test's data folder.

#include "lectern/app/CourseFileSystem.h"
#include "lectern/app/LecternDlg.h"
#include "lectern/core/CourseLibraryFile.h"
#include "lectern/core/LecternGlobals.h"
#include "lectern/core/SettingsFile.h"
#include "publishing/LogCollect.h"

#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "markup/Markup.h"
#include "markup/MarkupElement.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The file name an image element shows ("" for a bare folder).
inline std::string Source(CMarkupElement* image)
{
    if (image == nullptr)
        return "<none>";
    const std::string dump = image->Dump(false);
    const std::size_t at = dump.find(" src=");
    if (at == std::string::npos)
        return "";
    const std::size_t end = dump.find_first_of(" \n", at + 5);
    return dump.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

inline CMarkupElement* At(CMarkupElement* element, std::initializer_list<int> path)
{
    for (int index : path) {
        if (element == nullptr)
            return nullptr;
        element = markup::VisualChild(element, index);
    }
    return element;
}

inline std::string Text(CMarkupElement* element)
{
    return element == nullptr ? "<none>" : element->PlainText();
}

inline bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

inline std::string ReadAll(const std::string& path)
{
    return Exists(path) ? ReadFileText(path) : std::string();
}

// The usage events queued since the last call, as "name|description".
inline std::vector<std::string> TakeUsageEvents()
{
    std::vector<std::string> events;
    for (const LogEvent& event : CLogCollect::GetInstance().TakeEvents())
        events.push_back(event.eventName + "|" + event.eventDesc);
    return events;
}

class CScriptedAnswerer final : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_asked.push_back(question.caption + "|" + question.text);
        if (m_answers.empty())
            return IDOK;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::vector<std::string> m_asked;
    std::deque<int> m_answers;
};

// Fails the chosen operations, as a folder in use would.
class CFailingFiles final : public CCourseFileSystem
{
public:
    bool DeletePath(const std::string& path) override
    {
        m_calls.push_back("delete " + path);
        return !m_failDelete && CCourseFileSystem::DeletePath(path);
    }
    bool RenameNoReplace(const std::string& from, const std::string& to) override
    {
        m_calls.push_back("rename " + from);
        return !m_failRename && CCourseFileSystem::RenameNoReplace(from, to);
    }
    bool m_failDelete = false;
    bool m_failRename = false;
    std::vector<std::string> m_calls;
};

// The main window without its start-up services; it saves the settings and
// the library into the test's data folder.
class CCourseTestDlg : public CLecternDlg
{
public:
    int CheckForUpdate() override { return 0; }
    std::string m_dataFolder;
    int m_saves = 0;

protected:
    bool StartDeviceMonitor() override { return false; }
    void CreateComponentControls() override {}
    // The list's tests have no devices: the media settings a start without
    // them opens would wait modally.
    void OnAfterInitDeviceSteps() override {}
    void SaveSettings() override
    {
        ++m_saves;
        CSettingsFile::Save(m_dataFolder);
        CCourseLibraryFile::Save(m_dataFolder);
    }
};

// What the course lists' tests share: the main window's template, a test
// tree with the data and home folders, no display (the main window's hotkeys
// stay off the shared test server), no cloud service and no update check,
// scripted message boxes, an empty library and no usage events. Fixtures
// delete their main window before TearDown.
class CCourseListFixture : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        CLecternDlg::RegisterTemplate();
        m_previous = SetMessageBoxAnswerer(m_answerer);
        m_tree.MakeFolder("data");
        m_tree.MakeFolder("home");
        FreeCourseLists();
        TakeUsageEvents();
    }
    void TearDown() override
    {
        FreeCourseLists();
        g_SavePath.clear();
        SetMessageBoxAnswerer(m_previous);
        CGuiTest::TearDown();
    }

    CTempTree m_tree;
    CScopedEnv m_data{"XDG_DATA_HOME", m_tree.PathOf("xdg")};
    CScopedEnv m_home{"HOME", m_tree.PathOf("home")};
    CScopedEnv m_display{"DISPLAY"};
    bool m_displayUnset = ::unsetenv("DISPLAY") == 0;
    CScopedEnv m_noCloud{"TAVRO_CLOUD_API", ""};
    CScopedEnv m_noUpdate{"TAVRO_UPDATE_SITE", ""};
    std::shared_ptr<CScriptedAnswerer> m_answerer = std::make_shared<CScriptedAnswerer>();
    std::shared_ptr<IMessageBoxAnswerer> m_previous;
};
