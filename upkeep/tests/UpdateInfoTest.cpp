#include "upkeep/UpdateInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string FULL = "<upd_info><title>铭学</title><version>2.1.0</version><time>2024-05-01</time>"
                         "<size>35MB</size><desc>修复问题||新增功能</desc><is_force>false</is_force>"
                         "<url>https://example.org/d/TavroSetup.run</url><exepath>/opt/Tavro/Lectern</exepath>"
                         "</upd_info>";

struct ParseCase
{
    const char* name;
    std::string text;
    bool readable;
    bool forced;
    std::string desc;
};

TEST(UpdateInfoTest, ParsesTheCommandLineText)
{
    const std::vector<ParseCase> cases = {
        {"quoted", "\"" + FULL + "\"", true, false, "修复问题\n新增功能"},
        {"unquoted", FULL, true, false, "修复问题\n新增功能"},
        {"doubled quotes", "\"\"" + FULL + "\"\"", true, false, "修复问题\n新增功能"},
        {"True", "<upd_info><is_force>True</is_force></upd_info>", true, true, ""},
        {"TRUE", "<upd_info><is_force>TRUE</is_force></upd_info>", true, true, ""},
        {"yes", "<upd_info><is_force>yes</is_force></upd_info>", true, false, ""},
        {"missing elements", "<upd_info><desc>a||b||</desc></upd_info>", true, false, "a\nb\n"},
        {"escaped ampersand", "<upd_info><desc>A &amp; B &lt;b&gt; &#x4E2D;</desc></upd_info>", true, false,
         "A & B <b> 中"},
        {"raw ampersand", "<upd_info><desc>A & B</desc></upd_info>", false, false, ""},
        {"raw ampersand in a name", "<upd_info><desc>&amp</desc></upd_info>", false, false, ""},
        {"raw less-than", "<upd_info><desc>1 < 2</desc></upd_info>", false, false, ""},
        {"another root", "<update><title>x</title></update>", false, false, ""},
        {"not XML", "hello", false, false, ""},
        {"quotes only", "\"\"", false, false, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SUpdateInfo> info = ParseUpdateInfo(c.text);
        ASSERT_EQ(info.has_value(), c.readable);
        if (!info) {
            continue;
        }
        EXPECT_EQ(info->forced, c.forced);
        EXPECT_EQ(info->desc, c.desc);
    }

    const SUpdateInfo info = *ParseUpdateInfo(FULL);
    EXPECT_EQ(info.title, "铭学");
    EXPECT_EQ(info.version, "2.1.0");
    EXPECT_EQ(info.time, "2024-05-01");
    EXPECT_EQ(info.size, "35MB");
    EXPECT_EQ(info.isForce, "false");
    EXPECT_EQ(info.url, "https://example.org/d/TavroSetup.run");
    EXPECT_EQ(info.exePath, "/opt/Tavro/Lectern");
    EXPECT_EQ(ParseUpdateInfo("<upd_info/>")->title, "") << "a missing element is an empty text";
}

TEST(UpdateInfoTest, CommandLineQuotesAndInstanceNames)
{
    EXPECT_EQ(TrimQuotes("\"\"a\"b\"\""), "a\"b");
    EXPECT_EQ(TrimQuotes("\"\"\""), "");
    EXPECT_EQ(TrimQuotes("plain"), "plain");

    const char* one[] = {"Upkeep", "\"<upd_info> a  b </upd_info>\""};
    EXPECT_EQ(CommandLineText(2, one), "\"<upd_info> a  b </upd_info>\"");
    const char* split[] = {"Upkeep", "<upd_info><title>a", "b</title></upd_info>"};
    EXPECT_EQ(CommandLineText(3, split), "<upd_info><title>a b</title></upd_info>");
    const char* none[] = {"Upkeep"};
    EXPECT_EQ(CommandLineText(1, none), "");

    // The title never becomes part of a path: a hex digest stands for it.
    const std::string name = UpdaterInstanceName("../铭学/x");
    EXPECT_EQ(name.size(), 7u + 40u);
    EXPECT_EQ(name.rfind("upkeep-", 0), 0u);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_NE(name, UpdaterInstanceName("铭学"));
    EXPECT_EQ(UpdaterInstanceName("铭学"), UpdaterInstanceName("铭学"));
}

TEST(UpdateInfoTest, NoticeRunsCarryTheValuesAsPlainText)
{
    SUpdateInfo info;
    info.title = "铭学";
    info.version = "<i>2.0</i>";
    info.time = "2024-05-01";
    info.size = "35MB";
    info.desc = "<b>粗体</b>\n第二行";
    const std::vector<STextRun> runs = BuildUpdateNotes(info);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "铭学<i>2.0</i>\n");
    EXPECT_EQ(runs[0].fontPx, 30);
    EXPECT_EQ(runs[1].text, "发布日期：2024-05-01  大小：35MB\n更新日志：\n<b>粗体</b>\n第二行");
    EXPECT_EQ(runs[1].fontPx, 18);
}

} // namespace
