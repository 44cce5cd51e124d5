#pragma once

#include <functional>
#include <optional>
#include <string>

// A message the course setting dialog shows: caption and text.
struct CourseMessage
{
    std::string Caption;
    std::string Text;

    bool operator==(const CourseMessage& other) const = default;
};

// What the teacher entered and where the course goes.
struct CourseRequest
{
    int Style = 0;        // 0 single-chapter, 1 multi-chapter
    std::string Title;    // trimmed by Validate
    std::string Chapter;  // multi-chapter only; trimmed by Validate
    std::string Lecturer; // kept as typed
    std::string SavePath; // the save folder, with a trailing separator
    std::string ExeDir;   // the program folder, holding Template/
};

// The folders made ready for a recording and the names that go with them.
struct CoursePlan
{
    std::string CourseDir;
    std::string ChapterDir;
    std::string CourseName;
    std::string ChapterName;
    std::string TeacherName;
};

// The logic of the course setting dialog without its window: checks the
// names, creates the course and chapter folders under the save folder, fills
// them from Template/Basic (once a course) and Template/Course (each chapter)
// and names the result. A single-chapter course always records into 001.
class CCourseFolderPlanner
{
public:
    // Longest name in GB18030 bytes.
    static constexpr std::size_t MAX_NAME_BYTES = 30;
    static constexpr const char* SINGLE_FOLDER = "单章节";
    static constexpr const char* MULTI_FOLDER = "多章节";
    static constexpr const char* SINGLE_CHAPTER_NAME = "第一讲";
    static constexpr const char* SINGLE_CHAPTER_NUMBER = "001";

    // Copies a template tree into a folder; CopyFolderTree unless replaced.
    using Copier = std::function<bool(const std::string& source, const std::string& destination)>;

    CCourseFolderPlanner();
    explicit CCourseFolderPlanner(Copier copier);

    // Trims the title and the chapter and checks the names and the save
    // folder setting in order; the first failure's message, or none.
    static std::optional<CourseMessage> Validate(CourseRequest& request);

    // Creates the save folder when missing, then the course and chapter
    // folders with their templates. Call after Validate passed. The message
    // of the step that failed, or none with plan filled in. Folders created
    // before a failure stay.
    std::optional<CourseMessage> Prepare(const CourseRequest& request, CoursePlan& plan) const;

    // Sets the settings of the request's style from a prepared plan.
    static void ApplyToSettings(int style, const CoursePlan& plan);

    // True when a chapter folder of the course holds a recording.
    static bool IsContainCourse(const std::string& courseDir);
    // True when a chapter of the course already has that title, or when the
    // course's navigation file cannot be read.
    static bool CheckChapterName(const std::string& courseDir, const std::string& chapter);
    // The next chapter folder's name: one past the largest leading number of
    // the course's sub-folders, "%03d".
    static std::string NextChapterNumber(const std::string& courseDir);
    // A title that can be one folder name: none of \ / : * ? " < > |, no
    // control character, not "." or "..".
    static bool IsValidFolderName(const std::string& title);

private:
    static std::optional<CourseMessage> CheckName(const std::string& name, const char* emptyText, const char* longText);
    std::optional<CourseMessage> CopyTemplate(const std::string& source, const std::string& destination) const;

    Copier m_copier;
};
