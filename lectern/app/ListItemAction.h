#pragma once

// What a course list asks the main window to do with one of its courses. The
// list posts it on the heap with WM_LIST_ITEM_BTN_CLICKED; the main window
// takes it over and frees it.
struct ListItemAction
{
    static constexpr int PREVIEW = 6;
    static constexpr int SHARE = 7;
    static constexpr int CUT = 8;

    // The course's index in g_SingCourseList or g_MultiCourseList.
    int courseIndex = -1;
    // The chapter's index in the course; -1 for a single-chapter course.
    int chapterIndex = -1;
    // PREVIEW, SHARE or CUT; other values are ignored.
    int action = 0;
};
