#pragma once

// The fixture of the recorder's whole-program tests: a fresh account in a
// temporary tree (home, data and runtime folders) and the environment the
// program is started with.

#include "lectern/app/LecternDlg.h"

#include "framework/system/RemoteWindow.h"
#include "framework/window/MessageBoxLog.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

// The names of the entries of a folder.
std::set<std::string> NamesIn(const std::string& folder);
// Every log file of the folder, one after the other.
std::string LogText(const std::string& folder);

class LecternProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.MakeFolder("home");
        m_tree.MakeFolder("run");
        ::chmod(m_tree.PathOf("run").c_str(), 0700);
        // A fresh account: not even the parents of the data folder exist.
        m_dataHome = m_tree.PathOf("home/.local/share");
        m_dataFolder = m_dataHome + "/Tavro/";
        // The save path the program chooses is computed here from the same home.
        ::setenv("HOME", m_tree.PathOf("home").c_str(), 1);
    }

    std::vector<std::string> Environment() const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> environment = {
            "HOME=" + m_tree.PathOf("home"),
            "XDG_DATA_HOME=" + m_dataHome,
            "XDG_RUNTIME_DIR=" + m_tree.PathOf("run"),
            "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
            "LC_ALL=C.UTF-8",
            "QT_QPA_PLATFORM=offscreen",
            std::string(CMessageBoxLog::VARIABLE) + "=" + BoxLogPath(),
            // Reports stay pending (nobody serves this port, and the first
            // send is minutes away), so they are kept in the buffer file at exit.
            "TAVRO_STATISTICS=http://127.0.0.1:9",
            // The update check is refused at once.
            "TAVRO_UPDATE_SITE=http://127.0.0.1:9",
        };
        // The window namespace and the sanitizer build's options reach the
        // program too; they go first, since tests replace the last entry.
        const std::vector<std::string> inherited = InheritedTestVariables();
        environment.insert(environment.begin(), inherited.begin(), inherited.end());
        return environment;
    }

    // The environment for a run on an X server instead of offscreen.
    std::vector<std::string> XcbEnvironment(const std::string& display) const
    {
        std::vector<std::string> environment = Environment();
        std::replace(environment.begin(), environment.end(), std::string("QT_QPA_PLATFORM=offscreen"),
                     std::string("QT_QPA_PLATFORM=xcb"));
        environment.push_back("DISPLAY=" + display);
        return environment;
    }

    std::string BoxLogPath() const { return m_tree.PathOf("boxes.txt"); }
    std::string DataFile(const std::string& name) const { return m_dataFolder + name; }
    std::string LogFolder() const { return m_dataFolder + "log"; }

    static bool MainWindowIsThere() { return CRemoteWindow::FindWindow(CLecternDlg::CAPTION).has_value(); }

    CScopedEnv m_home{"HOME"}; // SetUp points HOME at the tree
    CTempTree m_tree;
    std::string m_dataHome;
    std::string m_dataFolder;
};
