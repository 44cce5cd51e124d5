#include "trimmer/ui/OperationLog.h"

namespace trimmer {

void COperationLog::Push(COperationRecord record)
{
    m_records.resize(static_cast<size_t>(m_cursor));
    m_records.push_back(std::move(record));
    m_cursor = static_cast<int>(m_records.size());
}

const COperationRecord* COperationLog::Undo()
{
    if (!CanUndo()) {
        return nullptr;
    }
    --m_cursor;
    return &m_records[static_cast<size_t>(m_cursor)];
}

const COperationRecord* COperationLog::Redo()
{
    if (!CanRedo()) {
        return nullptr;
    }
    ++m_cursor;
    return &m_records[static_cast<size_t>(m_cursor - 1)];
}

} // namespace trimmer
