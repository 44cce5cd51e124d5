#include "lectern/app/CourseListCtrl.h"

#include "publishing/UploadProgress.h"

#include "framework/window/PostedRecord.h"

int CCourseListCtrl::FindCourseByPath(const std::string& path) const
{
    for (std::size_t i = 0; i < m_courses.size(); ++i) {
        if (m_courses[i]->Path == path)
            return static_cast<int>(i);
    }
    return -1;
}

CourseInfo* CCourseListCtrl::CourseAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_courses.size()) ? m_courses[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

void CCourseListCtrl::TakeCourses(const CourseList& library)
{
    m_courses.clear();
    for (const auto& course : library)
        m_courses.push_back(course.get());
    const int rows = GetRowsPerPage();
    const int count = static_cast<int>(m_courses.size());
    SetPageCount(rows <= 0 ? 0 : (count + rows - 1) / rows);
}

LRESULT CCourseListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_UPLOAD_PROGRESS) {
        m_publisher.OnUploadProgress(*TakeRecord<UploadProgress>(wParam));
        return 0;
    }
    if (message == WM_UPLOAD_COMPLETE)
        return m_publisher.OnUploadComplete(wParam);
    return CMarkupListCtrl::WindowProc(message, wParam, lParam);
}
