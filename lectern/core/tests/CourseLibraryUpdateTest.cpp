#include "lectern/core/CourseLibraryUpdate.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CourseInfo> Course(const std::string& path, std::initializer_list<const char*> chapters)
{
    auto course = std::make_unique<CourseInfo>();
    course->Name = "旧课";
    course->Path = path;
    course->LastModTime = "2020-01-01 00:00:00";
    for (const char* chapter : chapters) {
        auto record = std::make_unique<ChapterInfo>();
        record->Name = "章";
        record->Path = path + "/" + chapter;
        course->Chapters.push_back(std::move(record));
    }
    return course;
}

RecordedChapter Recorded(const std::string& course, const std::string& chapterFolder)
{
    return RecordedChapter{"物理", course, "第三讲", course + "/" + chapterFolder, "张老师"};
}

TEST(CourseLibraryUpdateTest, AKnownCourseGetsTheChapterFolderRecordedInto)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> chapters;
        const char* recordedInto;
    };
    // Without gaps the folder is the chapter count + 1; after a deleted
    // chapter it is the folder the recording went into.
    for (const Case& c : {Case{"two chapters", {"001", "002"}, "003"}, Case{"a gap", {"001", "003"}, "004"}}) {
        SCOPED_TRACE(c.name);
        CourseList library;
        library.push_back(Course("/save/多章节/其他", {"001"}));
        library.push_back(Course("/save/多章节/物理", c.chapters));
        const std::string now = "2026-12-17 21:30:00";
        EXPECT_EQ(CCourseLibraryUpdate::RecordChapter(library, Recorded("/save/多章节/物理", c.recordedInto), now),
                  nullptr);
        ASSERT_EQ(library.size(), 2u);
        const CourseInfo& course = *library[1];
        ASSERT_EQ(course.Chapters.size(), 3u);
        EXPECT_EQ(course.Chapters[2]->Path, std::string("/save/多章节/物理/") + c.recordedInto);
        EXPECT_EQ(course.Chapters[2]->Name, "第三讲");
        EXPECT_EQ(course.LastModTime, now);
        EXPECT_EQ(course.Name, "旧课") << "only the time changes";
        EXPECT_EQ(library[0]->Chapters.size(), 1u);
        EXPECT_EQ(library[0]->LastModTime, "2020-01-01 00:00:00");
    }
}

TEST(CourseLibraryUpdateTest, AnUnknownCourseIsReturnedWithChapter001AndTheListIsLeftAlone)
{
    CourseList library;
    library.push_back(Course("/save/单章节/物理 ", {"001"})); // differs by a blank: another course
    library.push_back(Course("/save/单章节/物", {"001"}));
    RecordedChapter recorded = Recorded("/save/单章节/物理", "001");
    recorded.CourseDir += "/";
    recorded.ChapterDir += "/";
    recorded.ChapterName = "第一讲";
    const std::unique_ptr<CourseInfo> course =
        CCourseLibraryUpdate::RecordChapter(library, recorded, "2026-12-17 21:30:00");
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(library.size(), 2u);
    EXPECT_EQ(course->Name, "物理");
    EXPECT_EQ(course->TeacherName, "张老师");
    EXPECT_EQ(course->Path, "/save/单章节/物理");
    EXPECT_EQ(course->Status, 0);
    EXPECT_EQ(course->CreateTime, "2026-12-17 21:30:00");
    EXPECT_EQ(course->LastModTime, "2026-12-17 21:30:00");
    ASSERT_EQ(course->Chapters.size(), 1u);
    EXPECT_EQ(course->Chapters[0]->Name, "第一讲");
    EXPECT_EQ(course->Chapters[0]->Path, "/save/单章节/物理/001");
}

} // namespace
