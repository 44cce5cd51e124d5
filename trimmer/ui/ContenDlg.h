#pragma once

#include "trimmer/ui/ISlideList.h"
#include "trimmer/ui/ListControlEx.h"

#include "framework/window/Wnd.h"

#include <string>

namespace trimmer {

class ITrimmerOwner;

// The borderless child at the left of the main window that hosts the slide
// list: it fills the list from the presentation model's slide records once,
// gives it its pictures, keeps it filling its client area and passes the main
// window's calls on to it.
class CContenDlg : public CWnd, public ISlideList
{
public:
    static constexpr UINT IDD = 143;
    static constexpr UINT LIST_ID = 1013;

    CContenDlg(ITrimmerOwner& owner, std::string exeFolder);
    ~CContenDlg() override;

    // ISlideList
    bool Create(CWnd* parent) override;
    void MoveWindow(const CRect& rect) override;
    void SetFocus() override;
    void CreateNode(std::int64_t milliseconds) override { m_list.CreateNode(milliseconds); }
    void DeleteNode(int row) override { m_list.DeleteNode(row); }
    void RenameNode(int row) override { m_list.RenameNode(row); }
    int GetSelectedRow() const override { return m_list.GetSelectedRow(); }
    void UndoOperation(const COperationRecord& record) override { m_list.UndoOperation(record); }
    void RedoOperation(const COperationRecord& record) override { m_list.RedoOperation(record); }
    void UpdateCurrentTime(std::int64_t milliseconds) override { m_list.UpdateCurrentTime(milliseconds); }
    void SelectByTime() override { m_list.SelectByTime(); }
    void SetCuts(const std::vector<CutRange>& cuts) override { m_list.SetCuts(cuts); }
    void CloseRenameEdit() override { m_list.CloseRenameEdit(); }

    // One row per slide record of the model, sorted by time.
    void InitList();
    // The list fills the client area.
    void FitList();
    CListControlEx& List() { return m_list; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ITrimmerOwner& m_owner;
    std::string m_exeFolder;
    CListControlEx m_list;
};

} // namespace trimmer
