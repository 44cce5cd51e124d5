#include "lectern/core/SavePathChooser.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr std::uint64_t GB = 1ull << 30;

TEST(SavePathChooserTest, PicksTheMostWholeGigabytesWithTiesToTheFirstRoot)
{
    struct Case
    {
        std::vector<SaveRootCandidate> Candidates;
        const char* Expected;
    };
    const Case cases[] = {
        {{{"/media/u/D", 40 * GB}, {"/home/u", 40 * GB}}, "/home/u"},
        {{{"/home/u", 40 * GB}, {"/media/u/D", 41 * GB}}, "/media/u/D"},
        // Whole gigabytes count: 40.9 GB ties with 40 GB.
        {{{"/media/u/B", 40 * GB + GB * 9 / 10}, {"/media/u/A", 40 * GB}}, "/media/u/A"},
        {{{"/home/u", GB * 9 / 10}}, ""},
        {{{"/home/u", GB}}, "/home/u"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSavePathChooser::ChooseRoot(c.Candidates), c.Expected);
}

TEST(SavePathChooserTest, DefaultsBelowTheHomeFolder)
{
    CTempTree tree;
    tree.MakeFolder("home");
    ::setenv("HOME", tree.PathOf("home").c_str(), 1);
    std::vector<SaveRootCandidate> found = CSavePathChooser::FindCandidates();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].Root, tree.PathOf("home"));
    EXPECT_GT(found[0].FreeBytes, 0u);

    std::string path = CSavePathChooser::DefaultSavePath();
    EXPECT_EQ(path.substr(path.size() - std::string("/我的课程/").size()), "/我的课程/");
    EXPECT_EQ(path[0], '/') << "never a path relative to the working folder";
}

} // namespace
