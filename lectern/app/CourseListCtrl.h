#pragma once

#include "lectern/app/CourseListView.h"
#include "lectern/app/PublishController.h"
#include "lectern/core/CourseInfo.h"
#include "skin/MarkupListCtrl.h"

#include <string>
#include <vector>

class ICourseListHost;

// What the single-chapter and the multi-chapter course lists have alike: a
// copy of the pointers of their part of the course library, paged by the
// rows a page shows, the window that holds them (the host), and the
// publishing of their courses with its upload messages. Each list draws,
// hit-tests and edits its rows itself.
class CCourseListCtrl : public CMarkupListCtrl, public ICourseListView
{
public:
    // Who deletes and renames course folders, saves the library and logs in.
    void SetHost(ICourseListHost* host)
    {
        m_host = host;
        m_publisher.SetHost(host);
    }

    // ICourseListView.
    CWnd* Window() override { return this; }
    bool IsUploadQueueEmpty() const override { return m_publisher.IsUploadQueueEmpty(); }
    void LogOut() override { m_publisher.LogOut(); }
    void EndUploads() override { m_publisher.EndUploads(); }
    int FindCourseByPath(const std::string& path) const override;
    CourseInfo* CourseAt(int index) const override;

    // The upload queue of this list's courses.
    CPublishController& Publisher() { return m_publisher; }
    const std::vector<CourseInfo*>& GetCoursesList() const { return m_courses; }

protected:
    explicit CCourseListCtrl(CPublishController::SListKind kind) : m_publisher(*this, kind) {}

    // Takes a copy of the pointers of library and pages them; rows stay as
    // they are.
    void TakeCourses(const CourseList& library);
    // The task's WM_UPLOAD_PROGRESS and WM_UPLOAD_COMPLETE, then the markup
    // list's own messages.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    ICourseListHost* m_host = nullptr;
    std::vector<CourseInfo*> m_courses;
    CPublishController m_publisher;
};
