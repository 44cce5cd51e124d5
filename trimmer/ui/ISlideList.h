#pragma once

#include "trimmer/model/CutRange.h"
#include "trimmer/ui/OperationRecord.h"

#include "framework/gfx/GfxTypes.h"

#include <cstdint>
#include <vector>

class CWnd;

namespace trimmer {

// The slide list at the left of the main window (the host dialog and its
// list): the calls the main window makes on it.
class ISlideList
{
public:
    virtual ~ISlideList() = default;

    // Creates the host dialog as a shown child of the main window.
    virtual bool Create(CWnd* parent) = 0;
    virtual void MoveWindow(const CRect& rect) = 0;
    virtual void SetFocus() = 0;

    // A node at the play time; the list records its own operation.
    virtual void CreateNode(std::int64_t milliseconds) = 0;
    virtual void DeleteNode(int row) = 0;
    virtual void RenameNode(int row) = 0;
    // The selected row, -1 when none.
    virtual int GetSelectedRow() const = 0;
    virtual void UndoOperation(const COperationRecord& record) = 0;
    virtual void RedoOperation(const COperationRecord& record) = 0;
    // Selects the row of the play time.
    virtual void UpdateCurrentTime(std::int64_t milliseconds) = 0;
    virtual void SelectByTime() = 0;
    // A copy of the timeline's cuts (slides inside cuts are greyed); redraws.
    virtual void SetCuts(const std::vector<CutRange>& cuts) = 0;
    // Commits a pending rename (unless it was committed) and hides the edit.
    virtual void CloseRenameEdit() = 0;
};

} // namespace trimmer
