#include "leafer/app/CourseLocation.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A page and the site the viewer should choose for it.
struct SiteCase
{
    std::string page;
    std::string root;
    std::string defaultPage;
};

void ExpectSites(const std::vector<SiteCase>& cases)
{
    for (const SiteCase& c : cases) {
        CCourseSite site = CCourseLocation::ChooseSite(c.page);
        EXPECT_EQ(c.root, site.m_root) << c.page;
        EXPECT_EQ(c.defaultPage, site.m_defaultPage) << c.page;
    }
}

TEST(CourseLocationTest, PageArgumentJoinsWordsAndAnchorsRelativePaths)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {{"Leafer"}, ""},
        {{"Leafer", "/c/my course/001/Flarebox/index.html"}, "/c/my course/001/Flarebox/index.html"},
        {{"Leafer", "/c/my", "course/index.htm"}, "/c/my course/index.htm"},
        {{"Leafer", "index.htm"}, "/work/here/index.htm"},
        {{"Leafer", "../c1/./index.htm"}, "/work/c1/index.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CCourseLocation::PageArgument(c.arguments, "/work/here")) << c.expected;
}

TEST(CourseLocationTest, RootIsTheFolderAboveTheCourseFolder)
{
    CTempTree tree;
    tree.WriteFile("lib/my course/imsmanifest.xml", "<manifest/>");
    tree.WriteFile("lib/my course/index.htm", "catalogue");
    tree.WriteFile("lib/my course/001/Flarebox/index.html", "player");
    tree.WriteFile("lib/viewer course/Leafer", "viewer copy");
    tree.WriteFile("lib/viewer course/001/Flarebox/index.html", "player");
    tree.WriteFile("lib/deep/imsmanifest.xml", "<manifest/>");
    tree.WriteFile("lib/deep/a/b/c/page.htm", "too deep");
    tree.WriteFile("loose/pages/page.htm", "no course");
    const std::string lib = tree.PathOf("lib");

    ExpectSites({
        {tree.PathOf("lib/my course/001/Flarebox/index.html"), lib, "my course/001/Flarebox/index.html"},
        {tree.PathOf("lib/my course/index.htm"), lib, "my course/index.htm"},
        {tree.PathOf("lib/viewer course/001/Flarebox/index.html"), lib, "viewer course/001/Flarebox/index.html"},
        {tree.PathOf("lib/deep/a/b/c/page.htm"), tree.PathOf("lib/deep/a/b/c"), "page.htm"},
        {tree.PathOf("loose/pages/page.htm"), tree.PathOf("loose/pages"), "page.htm"},
    });
}

TEST(CourseLocationTest, NeitherTheHomeFolderNorAFolderHoldingItIsTheRoot)
{
    CTempTree tree;
    tree.WriteFile("home/u/c1/imsmanifest.xml", "<manifest/>");
    tree.WriteFile("home/u/c1/001/Flarebox/index.html", "player");
    // A viewer copy kept in the home folder itself.
    tree.WriteFile("home/u/Leafer", "viewer copy");
    tree.WriteFile("home/u/notes/page.htm", "loose page");
    // A course beside the home folder.
    tree.WriteFile("home/c2/imsmanifest.xml", "<manifest/>");
    tree.WriteFile("home/c2/index.htm", "catalogue");

    CScopedEnv home("HOME", tree.PathOf("home/u"));
    ExpectSites({
        {tree.PathOf("home/u/c1/001/Flarebox/index.html"), tree.PathOf("home/u/c1"), "001/Flarebox/index.html"},
        {tree.PathOf("home/u/notes/page.htm"), tree.PathOf("home/u/notes"), "page.htm"},
        {tree.PathOf("home/c2/index.htm"), tree.PathOf("home/c2"), "index.htm"},
    });
}

TEST(CourseLocationTest, DefaultPagePrefersIndexHtm)
{
    CTempTree tree;
    EXPECT_EQ("", CCourseLocation::FindDefaultPage(tree.Root()));
    tree.WriteFile("index.html", "b");
    EXPECT_EQ(tree.PathOf("index.html"), CCourseLocation::FindDefaultPage(tree.Root()));
    tree.WriteFile("index.htm", "a");
    EXPECT_EQ(tree.PathOf("index.htm"), CCourseLocation::FindDefaultPage(tree.Root()));
}

} // namespace
