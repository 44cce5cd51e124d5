#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

namespace {

const char* const SQUARE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
  <rect x="2" y="2" width="6" height="6" fill="#666666"/>
</svg>
)";

std::string Entry(const std::string& path, const std::string& source, int width = 10, int height = 10,
                  const std::string& extra = "")
{
    return "{\"path\": \"" + path + "\", \"size\": [" + std::to_string(width) + ", " + std::to_string(height) +
           "], \"format\": \"png\", \"source\": \"" + source + "\"" + extra + "}";
}

class CImageGenTest : public ::testing::Test
{
protected:
    // A manifest of the good square plus the given entries.
    void WriteManifest(const std::string& entries)
    {
        m_tree.WriteFile("src/square.svg", SQUARE);
        m_tree.WriteFile("src/manifest.json", "{\"pictures\": [" + Entry("square.png", "square.svg") +
                                                  (entries.empty() ? "" : ", " + entries) + "]}");
    }
    int Run(std::string* output, const std::string& out = "out")
    {
        return RunProgram(
            {IMAGEGEN_PROGRAM, "--manifest", m_tree.PathOf("src/manifest.json"), "--out", m_tree.PathOf(out)}, output);
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(m_tree.PathOf(relative)); }

    CTempTree m_tree;
};

TEST_F(CImageGenTest, RendersEveryPictureAtItsSizeWithItsColours)
{
    WriteManifest(Entry("Sub/square_blue.png", "square.svg", 10, 10, R"(, "colours": {"#666666": "#51ACBE"})"));
    std::string output;
    ASSERT_EQ(Run(&output), 0) << output;
    const QImage grey(QString::fromStdString(m_tree.PathOf("out/square.png")));
    const QImage blue(QString::fromStdString(m_tree.PathOf("out/Sub/square_blue.png")));
    ASSERT_EQ(grey.size(), QSize(10, 10));
    EXPECT_EQ(grey.pixel(5, 5), qRgb(0x66, 0x66, 0x66));
    EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 0) << "transparent outside the shapes";
    EXPECT_EQ(blue.pixel(5, 5), qRgb(0x51, 0xAC, 0xBE));
}

TEST_F(CImageGenTest, BadSourcesFailNamingTheFileAndWriteNothingOfThem)
{
    struct SCase
    {
        const char* name;
        std::string source;
        int manifestSize;
        const char* says;
    };
    const SCase cases[] = {
        {"filtered.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><defs><filter id="f"/></defs>)"
         R"(<rect width="10" height="10" fill="#E5483B"/></svg>)",
         10, "<filter>"},
        {"styled.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
         R"svg(<rect width="10" height="10" clip-path="url(#c)" fill="#E5483B"/></svg>)svg",
         10, "clip-path"},
        {"broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10")", 10,
         "line"},
        {"lettered.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
         R"(<text x="0" y="9" font-family="No Such Face Sans" font-size="9">A</text></svg>)",
         10, "No Such Face Sans"},
        {"unnamed.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
         R"(<text x="0" y="9" font-size="9">A</text></svg>)",
         10, "font family"},
        {"sized.svg", SQUARE, 12, "12 x 12"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree.WriteFile(std::string("src/") + c.name, c.source);
        WriteManifest(Entry("bad.png", c.name, c.manifestSize, c.manifestSize));
        std::string output;
        EXPECT_NE(Run(&output), 0);
        EXPECT_NE(output.find(c.name), std::string::npos) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_FALSE(Exists("out/bad.png"));
    }
}

TEST_F(CImageGenTest, AColourToReplaceMustOccurInTheSource)
{
    WriteManifest(Entry("typo.png", "square.svg", 10, 10, R"(, "colours": {"#777777": "#51ACBE"})"));
    std::string output;
    EXPECT_NE(Run(&output), 0);
    EXPECT_NE(output.find("#777777"), std::string::npos) << output;
    EXPECT_NE(output.find("square.svg"), std::string::npos) << output;
}

TEST_F(CImageGenTest, TheOutputFolderIsLaidOutAnewButNeverEmptiedOfOtherFiles)
{
    WriteManifest(Entry("old.png", "square.svg"));
    ASSERT_EQ(Run(nullptr), 0);
    ASSERT_TRUE(Exists("out/old.png"));
    WriteManifest("");
    ASSERT_EQ(Run(nullptr), 0);
    EXPECT_FALSE(Exists("out/old.png")) << "a picture taken out of the manifest goes";
    EXPECT_TRUE(Exists("out/square.png"));

    m_tree.WriteFile("mixed/notes.txt", "keep me");
    std::string output;
    EXPECT_NE(Run(&output, "mixed"), 0);
    EXPECT_NE(output.find("notes.txt"), std::string::npos) << output;
    EXPECT_TRUE(Exists("mixed/notes.txt"));
    EXPECT_FALSE(Exists("mixed/square.png"));
}

TEST_F(CImageGenTest, AWrongCommandLineIsRefused)
{
    std::string output;
    EXPECT_EQ(RunProgram({IMAGEGEN_PROGRAM, "--manifest"}, &output), 2);
    EXPECT_EQ(RunProgram({IMAGEGEN_PROGRAM, "--out", m_tree.PathOf("out")}, &output), 2);
    EXPECT_NE(output.find("usage"), std::string::npos);
}

} // namespace
