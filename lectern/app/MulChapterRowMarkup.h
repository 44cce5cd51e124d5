#pragma once

#include "lectern/core/CourseInfo.h"

#include <string>

// The trees of the multi-chapter list's rows: the markup a course row and a
// chapter row are made from (40 x 300 pixels each, the pictures from the
// program's images folder, names escaped), and the positions of the parts
// the list restyles. The watch, publish and cut pictures start empty: they
// show only on the hovered or selected row.
class CMulChapterRowMarkup
{
public:
    // Child positions in a course row's tree.
    static constexpr int COURSE_VIDEO = 0;
    static constexpr int COURSE_STATE = 1;
    static constexpr int COURSE_NAME = 2;
    static constexpr int COURSE_WATCH = 3;
    static constexpr int COURSE_PUBLISH = 4;
    static constexpr int COURSE_ARROW = 5;
    static constexpr int COURSE_LINE = 6;
    // ... and in a chapter row's.
    static constexpr int CHAPTER_ROUND = 0;
    static constexpr int CHAPTER_NUMBER = 1;
    static constexpr int CHAPTER_NAME = 2;
    static constexpr int CHAPTER_CUT = 3;
    static constexpr int CHAPTER_WATCH = 4;

    // A course row: video icon, state icon, name, watch, publish, arrow and
    // the green upload line.
    static std::string CourseRow(const CourseInfo& course, const std::string& exeDir);
    // A chapter row: round, number (from 1), name, cut and watch.
    static std::string ChapterRow(const ChapterInfo& chapter, int number, const std::string& exeDir);
};
