#include "lectern/app/CourseListView.h"

int ICourseListView::FindCourseByPath(const std::string&) const
{
    return -1;
}

CourseInfo* ICourseListView::CourseAt(int) const
{
    return nullptr;
}

int ICourseListView::RowOfCourse(int index) const
{
    return index;
}

void ICourseListView::SetPublishState(int, int) {}
void ICourseListView::SetUploadIconState(int, int) {}
void ICourseListView::SetUploadProgress(int, bool, float) {}
void ICourseListView::RemoveRow(int) {}
