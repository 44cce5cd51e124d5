#include "leafer/app/ViewerInstaller.h"

#include "framework/system/VersionNote.h"
#include "tests/support/TestProcess.h"

#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

// desktop-file-validate prints nothing and exits 0 for a valid entry.
bool ValidatesCleanly(const std::string& entryPath)
{
    std::string output;
    return RunProgram({"desktop-file-validate", entryPath}, &output) == 0 && output.empty();
}

mode_t ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class ViewerInstallerTest : public testing::Test
{
protected:
    std::string DataHome() const { return m_tree.PathOf("data"); }
    std::string Installed() const { return m_tree.PathOf("data/Tavro/Leafer/Leafer"); }
    std::string EntryPath() const { return m_tree.PathOf("data/applications/tavro-leafer.desktop"); }
    // A viewer as a course folder holds it: a file named Leafer.
    std::string CourseCopy()
    {
        std::string path = m_tree.PathOf("course/Leafer");
        std::filesystem::create_directories(m_tree.PathOf("course"));
        std::filesystem::copy_file(LEAFER_PROGRAM, path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    void PlaceInstalled(const std::string& program)
    {
        std::filesystem::create_directories(m_tree.PathOf("data/Tavro/Leafer"));
        std::filesystem::copy_file(program, Installed(), std::filesystem::copy_options::overwrite_existing);
    }

    CTempTree m_tree;
};

TEST_F(ViewerInstallerTest, CopiesUnlessTheInstalledCopyIsNewer)
{
    struct Case
    {
        const char* name;
        const char* installed; // nullptr: nothing installed yet
        bool copied;
        std::string versionAfter;
    };
    const Case cases[] = {
        {"nothing installed", nullptr, true, TAVRO_PROJECT_VERSION},
        {"older installed", STUB_VIEWER_OLD, true, TAVRO_PROJECT_VERSION},
        {"same version installed", LEAFER_PROGRAM, true, TAVRO_PROJECT_VERSION},
        {"newer installed", STUB_VIEWER_NEW, false, "99.0.0.0"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(DataHome());
        if (c.installed != nullptr)
            PlaceInstalled(c.installed);
        CViewerInstaller::CResult result = CViewerInstaller::InstallViewerCopy(CourseCopy(), DataHome());
        EXPECT_EQ(Installed(), result.m_installedPath) << c.name;
        EXPECT_EQ(c.copied, result.m_copied) << c.name;
        EXPECT_EQ(c.copied, result.m_registered) << c.name;
        EXPECT_EQ(c.versionAfter, CVersionNote::GetFileVersionString(Installed())) << c.name;
        EXPECT_EQ(c.copied, std::filesystem::exists(EntryPath())) << c.name;
        if (c.copied) {
            EXPECT_EQ(0755u, ModeOf(Installed())) << c.name;
            EXPECT_EQ(ReadFileText(LEAFER_PROGRAM), ReadFileText(Installed())) << c.name;
        }
    }
    // No temporary file is left beside the copy.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_tree.PathOf("data/Tavro/Leafer")))
        ++files;
    EXPECT_EQ(1u, files);
}

TEST_F(ViewerInstallerTest, ReplacesAnInstalledCopyWhileItRuns)
{
    PlaceInstalled(STUB_VIEWER_OLD);
    CTestChildProcess running;
    ASSERT_TRUE(running.Start({Installed()}, {"LEAFER_STUB_SLEEP_MS=3000"}));

    CViewerInstaller::CResult result = CViewerInstaller::InstallViewerCopy(CourseCopy(), DataHome());
    EXPECT_TRUE(result.m_copied);
    EXPECT_EQ(TAVRO_PROJECT_VERSION, CVersionNote::GetFileVersionString(Installed()));

    running.Signal(SIGTERM);
    // The stub ends by itself after its sleep at the latest.
    EXPECT_TRUE(running.Wait(std::chrono::seconds(10)).has_value());
}

TEST_F(ViewerInstallerTest, TheInstalledCopyDoesNotCopyItself)
{
    PlaceInstalled(LEAFER_PROGRAM);
    CViewerInstaller::CResult result = CViewerInstaller::InstallViewerCopy(Installed(), DataHome());
    EXPECT_FALSE(result.m_copied);
    EXPECT_FALSE(std::filesystem::exists(EntryPath()));
}

TEST_F(ViewerInstallerTest, DesktopEntryOpensHtmlWithTheInstalledCopy)
{
    ASSERT_TRUE(CViewerInstaller::InstallViewerCopy(CourseCopy(), DataHome()).m_registered);
    EXPECT_EQ("[Desktop Entry]\n"
              "Type=Application\n"
              "Name=使用岚桥课件浏览器打开\n"
              "Exec=\"" +
                  Installed() +
                  "\" %f\n"
                  "MimeType=text/html;application/xhtml+xml;\n"
                  "NoDisplay=true\n"
                  "Terminal=false\n",
              ReadFileText(EntryPath()));
    EXPECT_TRUE(ValidatesCleanly(EntryPath()));
}

TEST_F(ViewerInstallerTest, ExecArgumentQuotingSurvivesSpecialCharacters)
{
    struct Case
    {
        std::string path;
        std::optional<std::string> quoted;
    };
    const Case cases[] = {
        {"/home/t/Leafer", std::string("\"/home/t/Leafer\"")},
        {"/home/my files/Leafer", std::string("\"/home/my files/Leafer\"")},
        {"/a\"b/Leafer", std::string("\"/a\\\\\"b/Leafer\"")},
        {"/a$HOME/Leafer", std::string("\"/a\\\\$HOME/Leafer\"")},
        {"/a`x`/Leafer", std::string("\"/a\\\\`x\\\\`/Leafer\"")},
        {"/100%/Leafer", std::string("\"/100%%/Leafer\"")},
        {"/a\\b/Leafer", std::string("\"/a\\\\\\\\b/Leafer\"")},
        {"/a\nb/Leafer", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.quoted, CViewerInstaller::QuoteExecArgument(c.path)) << c.path;

    for (const Case& c : cases) {
        if (!c.quoted)
            continue;
        std::string entry = m_tree.PathOf("entry.desktop");
        m_tree.WriteFile("entry.desktop", CViewerInstaller::DesktopEntryText(c.path));
        EXPECT_TRUE(ValidatesCleanly(entry)) << c.path << ": " << ReadFileText(m_tree.PathOf("validate.txt"));
    }
}

} // namespace
