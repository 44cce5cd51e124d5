#include "trimmer/ui/ChapterFolder.h"

#include <gtest/gtest.h>

namespace {

using trimmer::ResolveChapterFolders;

TEST(ChapterFolderTest, OnlyAChapterDataFolderIsTakenAndItsChapterIsTheTextBeforeTheLastFlarebox)
{
    struct Case
    {
        const char* argument;
        const char* chapter; // null: refused
    };
    const Case cases[] = {
        {"/tmp/x/Flarebox notes/c/001/Flarebox/Data/", "/tmp/x/Flarebox notes/c/001"},
        {"/tmp/x/Flarebox notes/c/001/Flarebox/Data", "/tmp/x/Flarebox notes/c/001"},
        {"/srv/课程/Flarebox/002/Flarebox/Data/", "/srv/课程/Flarebox/002"},
        {"\\srv\\c\\001\\Flarebox\\Data\\", "/srv/c/001"},
        {"c/001/Flarebox/Data/", "/work/c/001"},
        {"/srv/c/001/./Flarebox/Data//", "/srv/c/001"},
        {"/srv/c/002/../001/Flarebox/Data", "/srv/c/001"},
        {"", nullptr},
        {"/Flarebox/Data/", nullptr},
        {"/home/u/Flarebox/Data", nullptr},
        {"/srv/c/001/Flarebox/", nullptr},
        {"/srv/c/001/Flarebox/Data/x", nullptr},
        {"/srv/c/001/flarebox/data", nullptr},
        {"/srv/c/001/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const auto folders = ResolveChapterFolders(c.argument, "/work", "/home/u/");
        if (c.chapter == nullptr) {
            EXPECT_FALSE(folders.has_value());
            continue;
        }
        ASSERT_TRUE(folders.has_value());
        EXPECT_EQ(folders->chapterFolder, c.chapter);
        EXPECT_EQ(folders->dataFolder, std::string(c.chapter) + "/Flarebox/Data");
    }
}

} // namespace
