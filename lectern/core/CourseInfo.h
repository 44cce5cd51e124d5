#pragma once

#include "lectern/core/ChapterInfo.h"

#include <memory>
#include <string>
#include <vector>

// One course of the library. Status is stored: 0 not published, 1
// publishing, 2 publish failed and given up, 3 published, 4 changed since
// publishing. Publishing, UploadPercent and Expanded belong to the course
// lists' rows and are not stored.
struct CourseInfo
{
    std::string Name;
    std::string TeacherName;
    std::string Path; // the course folder, no trailing separator
    int Status = 0;
    int Publishing = 0;
    std::string PublishURL;
    std::string CreateTime;
    std::string LastModTime;
    std::vector<std::unique_ptr<ChapterInfo>> Chapters;
    float UploadPercent = 0.0f;
    bool Expanded = false;
};

using CourseList = std::vector<std::unique_ptr<CourseInfo>>;
