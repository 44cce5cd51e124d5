#pragma once

#include <string>

class CCourseFileSystem;

// What the course lists ask of the window that holds them: deleting a
// single-chapter course (folder, record and row), renaming a course folder
// (showing the reason when it cannot), and writing the settings and the
// course library after the lists changed a record.
class ICourseListHost
{
public:
    virtual ~ICourseListHost() = default;
    virtual void DeleteCourse(int index) = 0;
    // True when the folder was renamed; the caller then updates the records.
    virtual bool ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath) = 0;
    // config.xml, then courses.xml.
    virtual void SaveLibrary() = 0;
    // The file operations through which course and chapter folders go.
    virtual CCourseFileSystem& CourseFiles() = 0;
};
