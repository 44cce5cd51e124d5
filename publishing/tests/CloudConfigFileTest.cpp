#include "publishing/CloudConfigFile.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

std::string Expected(const std::string& escapedName)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n\t<username>" + escapedName +
           "</username>\n\t<sitecode>gyhtjdanrk</sitecode>\n</config>\n";
}

TEST(CloudConfigFileTest, ExactBytesWithTheTeachersNameEscaped)
{
    const std::pair<std::string, std::string> CASES[] = {
        {"张老师", "张老师"},
        {"A & <B> \"C\"", "A &amp; &lt;B&gt; \"C\""},
        {"", ""},
    };
    for (const auto& [name, escaped] : CASES)
        EXPECT_EQ(CCloudConfigFile::Bytes(name), Expected(escaped)) << name;
}

TEST(CloudConfigFileTest, WritesIntoTheCoursesNavigateFolderOrReportsFailure)
{
    CTempTree tree;
    tree.MakeFolder("Course/navigate");
    tree.WriteFile("Course/navigate/cloudconfig.xml", "old");
    ASSERT_TRUE(CCloudConfigFile::Write(tree.PathOf("Course"), "张老师"));
    EXPECT_EQ(ReadFileText(tree.PathOf("Course/navigate/cloudconfig.xml")), Expected("张老师"));
    EXPECT_FALSE(CCloudConfigFile::Write(tree.PathOf("Missing"), "张老师"));
}

} // namespace
