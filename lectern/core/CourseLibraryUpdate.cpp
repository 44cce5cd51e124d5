#include "lectern/core/CourseLibraryUpdate.h"

namespace {

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::unique_ptr<CourseInfo> CCourseLibraryUpdate::RecordChapter(CourseList& library, const RecordedChapter& chapter,
                                                                const std::string& now)
{
    const std::string courseDir = WithoutTrailingSeparators(chapter.CourseDir);
    auto record = std::make_unique<ChapterInfo>();
    record->Name = chapter.ChapterName;
    record->Path = WithoutTrailingSeparators(chapter.ChapterDir);
    for (const std::unique_ptr<CourseInfo>& course : library) {
        if (course->Path != courseDir)
            continue;
        // The folder recorded into, not "chapter count + 1": after a chapter
        // was deleted the two differ.
        course->Chapters.push_back(std::move(record));
        course->LastModTime = now;
        return nullptr;
    }
    auto course = std::make_unique<CourseInfo>();
    course->Name = chapter.CourseName;
    course->TeacherName = chapter.TeacherName;
    course->Path = courseDir;
    course->Status = 0;
    course->CreateTime = now;
    course->LastModTime = now;
    course->Chapters.push_back(std::move(record));
    return course;
}
