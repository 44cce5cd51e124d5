#pragma once

#include "lectern/core/CourseInfo.h"

#include <string>

// Writes the three files that describe a course folder as a package: the
// catalogue page index.htm (GB18030 bytes, one line), navigate/navigate.xml
// and the SCORM 1.2 manifest imsmanifest.xml (both UTF-8).
//
// Chapters are the all-digit sub-folders of the course that hold
// Flarebox/Data/tavroPresentation.xml, in numeric order. A course folder path
// that is empty or not a folder is refused before anything is read or
// written. Every file is replaced atomically. Failures go to the log only.
class CPackageWriter
{
public:
    static constexpr const char* PAGE_FILE = "index.htm";
    static constexpr const char* NAVIGATE_FILE = "navigate/navigate.xml";
    static constexpr const char* MANIFEST_FILE = "imsmanifest.xml";

    // Rebuild all three files of a single-chapter course from its folder.
    static void SingCreateChapterXML(const std::string& courseName, const std::string& courseFolder);

    // The same for a multi-chapter course; the page title is "课程目录".
    static void MultiCreateChapterXML(const std::string& courseName, const std::string& courseFolder);

    // After a course or chapter was renamed: index.htm from the records, the
    // first chapter item and navigate entry titled oldName get newName, and
    // the chapter's presentation takes newName as its titles.
    static void SubCourseRenameXML(const CourseInfo& course, const std::string& newName, const std::string& oldName,
                                   const std::string& chapterFolder);

    // After a chapter was deleted (its record already gone): index.htm from the
    // records; the first chapter item and navigate entry titled chapterName are
    // removed. Resources and the other chapters' identifiers stay as they are.
    static void subCourseDeleteXML(const CourseInfo& course, const std::string& chapterName,
                                   const std::string& chapterFolder);
};

// The identifier of the chapter item at index n: n in base 26 with "A" for 0
// to "Z" for 25, at least one letter, followed by "100" (0 gives "A100", 26
// gives "BA100").
std::string MakeScormItemId(int n);
