#pragma once

#include "trimmer/ui/BlankArea.h"
#include "trimmer/ui/ISlideList.h"

namespace trimmer {

// The slide-list area of a build without the slide list: white, no rows,
// nothing selected.
class CEmptySlideList final : public ISlideList
{
public:
    bool Create(CWnd* parent) override { return m_area.CreateIn(parent); }
    void MoveWindow(const CRect& rect) override { m_area.MoveWindow(rect); }
    void SetFocus() override {}
    void CreateNode(std::int64_t) override {}
    void DeleteNode(int) override {}
    void RenameNode(int) override {}
    int GetSelectedRow() const override { return -1; }
    void UndoOperation(const COperationRecord&) override {}
    void RedoOperation(const COperationRecord&) override {}
    void UpdateCurrentTime(std::int64_t) override {}
    void SelectByTime() override {}
    void SetCuts(const std::vector<CutRange>&) override {}
    void CloseRenameEdit() override {}

private:
    CBlankArea m_area{RGB(255, 255, 255)};
};

} // namespace trimmer
