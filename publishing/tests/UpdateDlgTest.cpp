#include "publishing/UpdateDlg.h"
#include "publishing/UpdateLauncher.h"

#include "publishing/ProgramVersion.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

TEST(UpdateDlgTest, VersionsCompareNumericallyPartByPart)
{
    struct Case
    {
        const char* offered;
        const char* running;
        int newer;
    };
    const Case cases[] = {
        {"2.0.0", "1.9.9", 1},  {"1.9.9", "1.9.9", 0},  {"1.9.8", "1.9.9", 0},
        {"1.10.0", "1.9.9", 1}, {"1.2.10", "1.2.9", 1}, {"1.2.9", "1.2.10", 0},
        {"1.3.0", "1.2.10", 1}, {"1.2", "1.2.0", 0},    {"1.2.0.1", "1.2", 1},
        {"01.2.0", "1.2.0", 0}, {"", "1.0.0", 0},       {"2.0.0-beta", "1.0.0", 0},
        {"2..0", "1.0.0", 0},   {"abc", "1.0.0", 0},    {"9999999999.0.0", "1.0.0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUpdateDlg::IsNewerVersion(c.offered, c.running), c.newer) << c.offered << " vs " << c.running;

    CUpdateDlg update;
    g_AppVersion = "1.9.9";
    update.m_strNewVersion = "1.10.0";
    EXPECT_EQ(update.CompareVersion(), 1);
    EXPECT_EQ(update.m_strNewVersion, "1.10.0");
}

TEST(UpdateLauncherTest, DescriptionSplitsAtTheFirstTwoSeparators)
{
    struct Case
    {
        const char* text;
        const char* time;
        const char* version;
        const char* desc;
    };
    const Case cases[] = {
        {"2026-01-02$$2.0.0$$Fixes", "2026-01-02", "2.0.0", "Fixes"},
        {"t$$v$$a$$b", "t", "v", "a$$b"},
        {"t$$v", "t", "v", ""},
        {"only time", "only time", "", ""},
        {"$$$$", "", "", ""},
    };
    for (const Case& c : cases) {
        UpdateNotice notice;
        CUpdateLauncher::SplitDescription(c.text, notice);
        EXPECT_EQ(notice.time, c.time) << c.text;
        EXPECT_EQ(notice.version, c.version) << c.text;
        EXPECT_EQ(notice.desc, c.desc) << c.text;
    }
}

TEST(UpdateLauncherTest, ArgumentIsOneQuotedWellFormedElement)
{
    UpdateNotice notice{"2.0.0",
                        "2026-01-02",
                        "12 MB",
                        "A & B <b>\"new\"</b> it's\x01",
                        true,
                        "https://dl.example/setup.exe?a=1&b=2",
                        "/opt/tavro/Lectern"};
    const std::string argument = CUpdateLauncher::BuildUpdateArgument(notice);
    ASSERT_GE(argument.size(), 2u);
    EXPECT_EQ(argument.front(), '"');
    EXPECT_EQ(argument.back(), '"');
    const std::string inner = argument.substr(1, argument.size() - 2);
    EXPECT_EQ(inner.find('"'), std::string::npos);
    EXPECT_EQ(inner.find('\''), std::string::npos);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(inner.c_str()));
    pugi::xml_node info = document.child("upd_info");
    const char* const ORDER[] = {"title", "version", "time", "size", "desc", "is_force", "url", "exepath"};
    pugi::xml_node child = info.first_child();
    for (const char* name : ORDER) {
        ASSERT_TRUE(child) << name;
        EXPECT_STREQ(child.name(), name);
        child = child.next_sibling();
    }
    EXPECT_FALSE(child);
    EXPECT_STREQ(info.child_value("title"), "铭学");
    EXPECT_STREQ(info.child_value("desc"), "A & B <b>\"new\"</b> it's");
    EXPECT_STREQ(info.child_value("is_force"), "true");
    EXPECT_STREQ(info.child_value("url"), "https://dl.example/setup.exe?a=1&b=2");
    EXPECT_STREQ(info.child_value("exepath"), "/opt/tavro/Lectern");
}

} // namespace
