#include "publishing/UpdateLauncher.h"

#include "publishing/ProgramVersion.h"
#include "tests/support/TempTree.h"
#include "tools/cloudstub/CloudStubProcess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

const int IDCANCEL = 2;

// An updater that writes its argument count and its arguments (each ended by
// a NUL byte) to "argv" beside itself.
class CStubUpdater
{
public:
    CStubUpdater()
    {
        m_tree.WriteFile("Upkeep",
                         "#!/bin/sh\n"
                         "out=\"$(dirname \"$0\")/argv\"\n"
                         "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.tmp\"\n"
                         "mv \"$out.tmp\" \"$out\"\n");
        ::chmod(Path().c_str(), 0755);
    }

    std::string Path() const { return m_tree.PathOf("Upkeep"); }

    // The arguments it was started with; nothing when it has not run within
    // ten seconds.
    std::optional<std::vector<std::string>> Arguments() const
    {
        const std::string file = m_tree.PathOf("argv");
        for (int i = 0; i < 200; ++i) {
            struct stat info
            {
            };
            if (::stat(file.c_str(), &info) == 0)
                break;
            std::this_thread::sleep_for(50ms);
        }
        std::ifstream stream(file, std::ios::binary);
        if (!stream)
            return std::nullopt;
        std::size_t count = 0;
        stream >> count;
        stream.get();
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(stream, argument, '\0'))
            arguments.push_back(argument);
        if (arguments.size() != count)
            return std::nullopt;
        return arguments;
    }

    bool HasRun() const
    {
        struct stat info
        {
        };
        return ::stat(m_tree.PathOf("argv").c_str(), &info) == 0;
    }

private:
    CTempTree m_tree;
};

// What the main dialog does with the result at start-up: a forced update
// ends it at once with IDCANCEL, before the rest of its initialisation.
struct CFakeMainDialog
{
    explicit CFakeMainDialog(CUpdateLauncher& launcher) : m_launcher(launcher) {}

    void OnInitDialog()
    {
        if (m_launcher.CheckForUpdate() != 0) {
            m_endCode = IDCANCEL;
            return;
        }
        m_initialised = true;
    }

    CUpdateLauncher& m_launcher;
    int m_endCode = 0;
    bool m_initialised = false;
};

std::string Page(const std::string& version, const std::string& force, const std::string& apkUrl)
{
    return "{\"curAppVersion\":\"" + version + "\",\"desc\":\"2026-01-02$$" + version +
           "$$Faster & <safer> \\\"uploads\\\"\",\"enforeUpdate\":\"" + force +
           "\",\"isImportant\":\"\","
           "\"apkUrl\":\"" +
           apkUrl + "\",\"appSize\":\"23.5MB\"}";
}

class UpdateLauncherNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stub.IsRunning());
        g_AppVersion = "1.9.9";
    }

    UpdateLauncherOptions Options()
    {
        UpdateLauncherOptions options;
        options.pageUrl = m_stub.BaseUrl() + CUpdateDlg::PAGE_PATH;
        options.updaterPath = m_updater.Path();
        options.exePath = "/opt/tavro/Lectern";
        options.hideSplash = [this] { ++m_splashHidden; };
        return options;
    }

    CCloudStubProcess m_stub;
    CStubUpdater m_updater;
    int m_splashHidden = 0;
};

TEST_F(UpdateLauncherNetTest, OnlyANewerVersionWithAnHttpsInstallerStartsTheUpdater)
{
    struct Case
    {
        const char* name;
        std::string page; // empty: the stub has no update description (404)
        bool started;
    };
    const Case cases[] = {
        {"newer", Page("2.0.0", "", "https://dl.tavro.test/setup.exe"), true},
        {"newer by number", Page("1.10.0", "", "https://dl.tavro.test/setup.exe"), true},
        {"equal", Page("1.9.9", "", "https://dl.tavro.test/setup.exe"), false},
        {"older", Page("1.9.8", "", "https://dl.tavro.test/setup.exe"), false},
        {"http installer", Page("2.0.0", "1", "http://dl.tavro.test/setup.exe"), false},
        {"not JSON", "<html>update</html>", false},
        {"JSON array", "[\"2.0.0\"]", false},
        {"missing member",
         "{\"curAppVersion\":\"2.0.0\",\"desc\":\"t$$2.0.0$$d\",\"enforeUpdate\":\"\",\"isImportant\":\"\","
         "\"apkUrl\":\"https://dl.tavro.test/setup.exe\"}",
         false},
        {"member not a text",
         "{\"curAppVersion\":\"2.0.0\",\"desc\":\"t$$2.0.0$$d\",\"enforeUpdate\":{},\"isImportant\":\"\","
         "\"apkUrl\":\"https://dl.tavro.test/setup.exe\",\"appSize\":\"1MB\"}",
         false},
        {"no page", "", false},
    };
    for (const Case& c : cases) {
        CStubUpdater updater;
        ASSERT_TRUE(m_stub.SetUpdateDescription(c.page)) << c.name;
        UpdateLauncherOptions options = Options();
        options.updaterPath = updater.Path();
        CUpdateLauncher launcher(options);
        CFakeMainDialog dialog(launcher);
        dialog.OnInitDialog();
        EXPECT_TRUE(dialog.m_initialised) << c.name;
        if (c.started) {
            std::optional<std::vector<std::string>> arguments = updater.Arguments();
            ASSERT_TRUE(arguments) << c.name;
            EXPECT_EQ(arguments->size(), 1u) << c.name;
        } else {
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(updater.HasRun()) << c.name;
        }
    }
}

TEST_F(UpdateLauncherNetTest, ForcedUpdateHandsTheNoticeToTheUpdaterAndEndsTheMainDialog)
{
    // Any text in "enforeUpdate" forces the update, "false" included.
    ASSERT_TRUE(m_stub.SetUpdateDescription(Page("2.0.0", "false", "https://dl.tavro.test/setup.exe?v=2&os=linux")));
    CUpdateLauncher launcher(Options());
    CFakeMainDialog dialog(launcher);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_endCode, IDCANCEL);
    EXPECT_FALSE(dialog.m_initialised);
    EXPECT_EQ(m_splashHidden, 1);

    std::optional<std::vector<std::string>> arguments = m_updater.Arguments();
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 1u);
    const std::string& argument = (*arguments)[0];
    ASSERT_GE(argument.size(), 2u);
    ASSERT_EQ(argument.front(), '"');
    ASSERT_EQ(argument.back(), '"');
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(argument.substr(1, argument.size() - 2).c_str())) << argument;
    pugi::xml_node info = document.child("upd_info");
    EXPECT_STREQ(info.child_value("title"), "铭学");
    EXPECT_STREQ(info.child_value("version"), "2.0.0");
    EXPECT_STREQ(info.child_value("time"), "2026-01-02");
    EXPECT_STREQ(info.child_value("size"), "23.5MB");
    EXPECT_STREQ(info.child_value("desc"), "Faster & <safer> \"uploads\"");
    EXPECT_STREQ(info.child_value("is_force"), "true");
    EXPECT_STREQ(info.child_value("url"), "https://dl.tavro.test/setup.exe?v=2&os=linux");
    EXPECT_STREQ(info.child_value("exepath"), "/opt/tavro/Lectern");
}

TEST_F(UpdateLauncherNetTest, UnforcedUpdateLetsTheProgramGoOn)
{
    ASSERT_TRUE(m_stub.SetUpdateDescription(Page("2.0.0", "", "https://dl.tavro.test/setup.exe")));
    CUpdateLauncher launcher(Options());
    EXPECT_EQ(launcher.CheckForUpdate(), 0);
    std::optional<std::vector<std::string>> arguments = m_updater.Arguments();
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 1u);
    EXPECT_NE((*arguments)[0].find("<is_force>false</is_force>"), std::string::npos);
    ASSERT_NE(launcher.UpdateDlg(), nullptr);
    EXPECT_EQ(launcher.UpdateDlg()->m_bForceUpdate, 0);
}

TEST_F(UpdateLauncherNetTest, MissingUpdaterNeverEndsTheProgram)
{
    ASSERT_TRUE(m_stub.SetUpdateDescription(Page("2.0.0", "1", "https://dl.tavro.test/setup.exe")));
    UpdateLauncherOptions options = Options();
    options.updaterPath = "/nonexistent/Upkeep";
    CUpdateLauncher launcher(options);
    EXPECT_EQ(launcher.CheckForUpdate(), 0);
}

TEST_F(UpdateLauncherNetTest, ADeadUpdateSiteDoesNotHoldUpTheStart)
{
    ASSERT_TRUE(m_stub.SetUpdateDescription(Page("2.0.0", "1", "https://dl.tavro.test/setup.exe")));
    ASSERT_TRUE(m_stub.AddFault("update", "stall", {{"seconds", "60"}}));
    CUpdateLauncher launcher(Options());
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(launcher.CheckForUpdate(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    m_stub.ReleaseStalls();
    EXPECT_FALSE(m_updater.HasRun());
}

TEST_F(UpdateLauncherNetTest, AHostileUpdatePageIsAFailedCheck)
{
    ASSERT_TRUE(m_stub.SetUpdateDescription(Page("2.0.0", "1", "https://dl.tavro.test/setup.exe")));
    ASSERT_TRUE(m_stub.AddFault("update", "deepjson"));
    CUpdateLauncher launcher(Options());
    EXPECT_EQ(launcher.CheckForUpdate(), 0);
    EXPECT_FALSE(m_updater.HasRun());
}

TEST_F(UpdateLauncherNetTest, EmptyUpdateSiteMakesNoRequest)
{
    ASSERT_TRUE(m_stub.SetUpdateDescription(Page("2.0.0", "1", "https://dl.tavro.test/setup.exe")));
    UpdateLauncherOptions options = Options();
    options.pageUrl.clear();
    CUpdateLauncher launcher(options);
    EXPECT_EQ(launcher.CheckForUpdate(), 0);
    for (const Json::Value& entry : m_stub.RequestLog())
        EXPECT_NE(entry["endpoint"].asString(), "update");
}

} // namespace
