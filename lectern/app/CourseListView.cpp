#include "lectern/app/CourseListView.h"

#include "lectern/controls/MarkupListCtrl.h"

int ICourseListView::FindCourseByPath(const std::string&) const
{
    return -1;
}

void ICourseListView::SetPublishState(int, int) {}
void ICourseListView::SetUploadIconState(int, int) {}
void ICourseListView::RemoveRow(int) {}

namespace {

class CEmptyCourseListView final : public ICourseListView
{
public:
    CWnd* Window() override { return &m_list; }
    void TakeLibrary() override {}
    void Rebuild() override {}
    void Empty() override
    {
        if (m_list.GetSafeHwnd() != nullptr)
            m_list.ResetContent();
    }
    bool IsUploadQueueEmpty() const override { return true; }
    void LogOut() override {}

private:
    CMarkupListCtrl m_list;
};

} // namespace

std::unique_ptr<ICourseListView> MakeEmptyCourseListView()
{
    return std::make_unique<CEmptyCourseListView>();
}
