#pragma once

#include "trimmer/ui/OperationRecord.h"

#include <vector>

namespace trimmer {

// The editor's one undo and redo history across slide-list edits and cuts:
// the records in order and a cursor, the number of records in effect
// (0 <= cursor <= length). Records at the cursor and after it were undone
// and can be redone; a new record discards them.
class COperationLog
{
public:
    // Drops the undone records, appends the record, cursor := length.
    void Push(COperationRecord record);

    bool CanUndo() const { return m_cursor >= 1; }
    bool CanRedo() const { return m_cursor < static_cast<int>(m_records.size()); }

    // The record to undo (the last one in effect), the cursor moved back;
    // null when nothing can be undone.
    const COperationRecord* Undo();
    // The record to redo (the first undone one), the cursor moved on; null
    // when nothing can be redone.
    const COperationRecord* Redo();

    // Something is in effect that no save has written.
    bool HasUnsavedEdits() const { return m_cursor > 0 && !m_records.empty(); }

    int Cursor() const { return m_cursor; }
    const std::vector<COperationRecord>& Records() const { return m_records; }

private:
    std::vector<COperationRecord> m_records;
    int m_cursor = 0;
};

} // namespace trimmer
