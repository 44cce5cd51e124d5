#include "framework/system/Registry.h"
#include "framework/system/Process.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

const std::string VERB = "HKEY_CLASSES_ROOT\\htmlfile\\shell\\使用岚桥课件浏览器打开";

class RegistryTest : public ::testing::Test
{
protected:
    CTempTree m_tree;
    CRegistry m_registry{m_tree.PathOf("data/Tavro/registry.json")};
};

TEST_F(RegistryTest, ValuesKeepTheirTypeAndSurviveANewReader)
{
    ASSERT_TRUE(m_registry.SetString(VERB + "\\command", "", "\"/opt/Leafer\" %1"));
    ASSERT_TRUE(m_registry.SetString(VERB, "", "使用岚桥课件浏览器打开"));
    ASSERT_TRUE(m_registry.SetDword("HKEY_CURRENT_USER\\Software\\Internet Settings", "UrlEncoding", 0xffffffffu));

    CRegistry reader(m_registry.FilePath());
    EXPECT_EQ(reader.GetString(VERB + "\\command", ""), "\"/opt/Leafer\" %1");
    EXPECT_EQ(reader.GetString(VERB, ""), "使用岚桥课件浏览器打开");
    EXPECT_EQ(reader.GetDword("HKEY_CURRENT_USER\\Software\\Internet Settings", "UrlEncoding"), 0xffffffffu);
    // The wrong type or a missing value is "nothing", not a converted value.
    EXPECT_FALSE(reader.GetDword(VERB, ""));
    EXPECT_FALSE(reader.GetString("HKEY_CURRENT_USER\\Software\\Internet Settings", "UrlEncoding"));
    EXPECT_FALSE(reader.GetString(VERB, "missing"));
    EXPECT_FALSE(reader.GetString("HKEY_CLASSES_ROOT\\nowhere", ""));

    // A value changes type when set again with the other one.
    ASSERT_TRUE(m_registry.SetDword(VERB, "", 5));
    EXPECT_EQ(reader.GetDword(VERB, ""), 5u);
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(m_registry.SetString("HKEY_CURRENT_USER\\Software\\Tavro", "Path", "x"));
    EXPECT_EQ(m_registry.GetString("hkey_current_user\\SOFTWARE\\tavro", "PATH"), "x");
    ASSERT_TRUE(m_registry.SetString("HKEY_CURRENT_USER\\SOFTWARE\\TAVRO\\Sub", "path", "y"));
    EXPECT_EQ(m_registry.EnumSubKeys("HKEY_CURRENT_USER"), std::vector<std::string>{"Software"});
    EXPECT_EQ(m_registry.EnumSubKeys("HKEY_CURRENT_USER\\Software"), std::vector<std::string>{"Tavro"});
    std::vector<RegistryValue> values = m_registry.EnumValues("HKEY_CURRENT_USER\\Software\\Tavro\\Sub");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].Name, "path");
    EXPECT_EQ(values[0].Text, "y");
}

TEST_F(RegistryTest, EnumerationListsDirectChildrenInOrder)
{
    for (const char* key : {"B", "a", "C\\deeper", "c2"})
        ASSERT_TRUE(m_registry.CreateKey(std::string("HKEY_LOCAL_MACHINE\\Root\\") + key));
    ASSERT_TRUE(m_registry.SetDword("HKEY_LOCAL_MACHINE\\Root", "~MHz", 2400));
    ASSERT_TRUE(m_registry.SetString("HKEY_LOCAL_MACHINE\\Root", "", "default"));

    EXPECT_EQ(m_registry.EnumSubKeys("HKEY_LOCAL_MACHINE\\Root"), (std::vector<std::string>{"a", "B", "C", "c2"}));
    EXPECT_TRUE(m_registry.KeyExists("HKEY_LOCAL_MACHINE\\Root\\C"));
    std::vector<RegistryValue> values = m_registry.EnumValues("HKEY_LOCAL_MACHINE\\Root");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].Name, "");
    EXPECT_EQ(values[1].Name, "~MHz");
    EXPECT_EQ(values[1].Number, 2400u);
    EXPECT_TRUE(m_registry.EnumSubKeys("HKEY_LOCAL_MACHINE\\Nowhere").empty());
}

TEST_F(RegistryTest, DeletingATreeRemovesEverythingBelowButNotItsNamesakes)
{
    ASSERT_TRUE(m_registry.SetString(VERB + "\\command", "", "run"));
    ASSERT_TRUE(m_registry.SetString(VERB + "2", "", "sibling with the same beginning"));
    ASSERT_TRUE(m_registry.SetString("HKEY_CLASSES_ROOT\\htmlfile\\shell", "kept", "yes"));

    ASSERT_TRUE(m_registry.DeleteKeyTree(VERB));
    EXPECT_FALSE(m_registry.KeyExists(VERB));
    EXPECT_FALSE(m_registry.KeyExists(VERB + "\\command"));
    EXPECT_TRUE(m_registry.KeyExists(VERB + "2"));
    EXPECT_EQ(m_registry.GetString("HKEY_CLASSES_ROOT\\htmlfile\\shell", "kept"), "yes");
    EXPECT_TRUE(m_registry.DeleteKeyTree(VERB)) << "deleting what is gone succeeds";

    ASSERT_TRUE(m_registry.DeleteValue("HKEY_CLASSES_ROOT\\htmlfile\\shell", "KEPT"));
    EXPECT_FALSE(m_registry.GetString("HKEY_CLASSES_ROOT\\htmlfile\\shell", "kept"));
    EXPECT_TRUE(m_registry.KeyExists("HKEY_CLASSES_ROOT\\htmlfile\\shell")) << "the key stays without values";
}

TEST_F(RegistryTest, MalformedKeyPathsAreRefused)
{
    for (const char* key : {"", "\\", "A\\\\B", "\\A", "A\\"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(m_registry.CreateKey(key));
        EXPECT_FALSE(m_registry.SetString(key, "n", "v"));
        EXPECT_FALSE(m_registry.DeleteKeyTree(key));
    }
    EXPECT_FALSE(std::filesystem::exists(m_registry.FilePath()));
}

TEST_F(RegistryTest, ADamagedFileIsKeptAsideAndAFreshOneWritten)
{
    const std::string damaged[] = {
        "{ not json", "[1, 2]", "{\"format\": \"other\", \"keys\": {}}",
        "{\"format\": \"tavro-registry\", \"keys\": {\"K\": {\"v\": {\"type\": \"dword\", \"data\": -1}}}}",
        "{\"format\": {}, \"keys\": {}}",
        "{\"format\": \"tavro-registry\", \"keys\": {\"K\": {\"v\": {\"type\": [], \"data\": \"x\"}}}}",
        // Nesting past the JSON reader's stack limit, which makes it throw.
        "{\"format\": \"tavro-registry\", \"keys\": " + std::string(100000, '[') + std::string(100000, ']') + "}"};
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content.substr(0, 80));
        m_tree.WriteFile("data/Tavro/registry.json", content);
        EXPECT_FALSE(m_registry.GetString("K", "v")) << "a damaged file reads as empty";
        ASSERT_TRUE(m_registry.SetString("K", "v", "new"));
        EXPECT_EQ(m_registry.GetString("K", "v"), "new");
        EXPECT_EQ(ReadFileText(m_registry.FilePath() + ".bad"), content);
    }
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeitherMovedNorOverwritten)
{
    // A folder where the file should be: not readable as a file.
    m_tree.WriteFile("data/Tavro/registry.json/inside", "keep");
    EXPECT_FALSE(m_registry.SetString("K", "v", "new"));
    EXPECT_EQ(ReadFileText(m_registry.FilePath() + "/inside"), "keep");
    EXPECT_FALSE(std::filesystem::exists(m_registry.FilePath() + ".bad"));
}

TEST_F(RegistryTest, TheLocationFollowsTheEnvironment)
{
    ::setenv(CRegistry::LOCATION_VARIABLE, "/tmp/elsewhere/reg.json", 1);
    EXPECT_EQ(CRegistry::DefaultLocation(), "/tmp/elsewhere/reg.json");
    ::unsetenv(CRegistry::LOCATION_VARIABLE);
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_HOME", "/home/teacher/.data", 1);
    EXPECT_EQ(CRegistry::DefaultLocation(), "/home/teacher/.data/Tavro/registry.json");
    if (saved != nullptr)
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(RegistryTest, ProgramsWritingAtTheSameTimeLoseNothing)
{
    constexpr int WRITERS = 3;
    constexpr int VALUES = 40;
    std::vector<CChildProcess> writers;
    for (int writer = 0; writer < WRITERS; ++writer) {
        std::optional<CChildProcess> child =
            CProcess::Start({TAVRO_SERVICES_PEER,
                             {"registry", m_registry.FilePath(), std::to_string(writer), std::to_string(VALUES)},
                             {},
                             EShowWindow::Hidden,
                             {}});
        ASSERT_TRUE(child);
        writers.push_back(std::move(*child));
    }
    for (CChildProcess& writer : writers)
        EXPECT_EQ(writer.Wait(60000), 0);

    const std::string base = "HKEY_CURRENT_USER\\Software\\Tavro\\Test";
    EXPECT_EQ(m_registry.EnumSubKeys(base), (std::vector<std::string>{"Writer0", "Writer1", "Writer2"}));
    for (int writer = 0; writer < WRITERS; ++writer) {
        const std::string key = base + "\\Writer" + std::to_string(writer);
        std::vector<RegistryValue> values = m_registry.EnumValues(key);
        EXPECT_EQ(values.size(), static_cast<size_t>(VALUES)) << key;
        for (int i = 0; i < VALUES; ++i)
            EXPECT_EQ(m_registry.GetDword(key, "Value" + std::to_string(i)), static_cast<DWORD>(i));
        EXPECT_EQ(m_registry.GetString(base, "Last" + std::to_string(writer)), std::to_string(VALUES - 1));
    }
    EXPECT_FALSE(std::filesystem::exists(m_registry.FilePath() + ".bad"));
}

} // namespace
