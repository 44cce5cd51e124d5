#pragma once

#include <string>

// The courseware viewer that every course folder carries beside its pages:
// the template copies it into a new course, the course lists and the
// preview start it from there.
class CViewerProgram
{
public:
    // The viewer's file name in a course folder (and in the template).
    static constexpr const char* FILE_NAME = "Leafer";
    // The warning shown when a course has no viewer to start.
    static constexpr const char* MISSING_CAPTION = "警告";
    static constexpr const char* MISSING_TEXT = "该课程不能预览! 未找到Leafer";

    // The viewer's path in a course folder.
    static std::string PathIn(const std::string& courseDir);
    // True when the course folder holds a viewer that can be started: a
    // regular file (or a link to one) that is executable.
    static bool IsRunnableIn(const std::string& courseDir);
};
