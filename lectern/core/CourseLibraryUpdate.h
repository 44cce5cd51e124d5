#pragma once

#include "lectern/core/CourseInfo.h"

#include <memory>
#include <string>

// The chapter a recording went into, as the settings name it.
struct RecordedChapter
{
    std::string CourseName;
    std::string CourseDir; // the course folder, no trailing separator
    std::string ChapterName;
    std::string ChapterDir; // the chapter folder recorded into
    std::string TeacherName;
};

// Enters a recorded chapter into a course library.
class CCourseLibraryUpdate
{
public:
    // A course whose Path equals the course folder (byte for byte, the
    // first one from the front) gets a chapter record with the chapter
    // folder actually recorded into and a new LastModTime; nothing is
    // returned. Otherwise the new course record, with its one chapter, is
    // returned for the caller to put first into the list; the list is left
    // alone. now is the local time text of both times.
    static std::unique_ptr<CourseInfo> RecordChapter(CourseList& library, const RecordedChapter& chapter,
                                                     const std::string& now);
};
