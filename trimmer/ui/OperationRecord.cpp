#include "trimmer/ui/OperationRecord.h"

namespace trimmer {

COperationRecord COperationRecord::Cut(const CutRange& cut)
{
    COperationRecord record;
    record.text = std::string(CUT_MARKER) + "Start:<<" + std::to_string(cut.start) + ">>End:<<" +
                  std::to_string(cut.End()) + ">>";
    record.cut = cut;
    return record;
}

COperationRecord COperationRecord::Node(const SNodeOperation& operation)
{
    const std::string head = "Item:<<" + std::to_string(operation.row) + ">>Time:<<" + operation.time + ">>";
    const std::string id = "ID:<<" + operation.id + ">>";
    COperationRecord record;
    switch (operation.kind) {
    case SNodeOperation::EKind::Add:
        record.text = ADD_MARKER + head + "Connent:" + TITLE_OPEN + operation.title + TITLE_CLOSE + id;
        break;
    case SNodeOperation::EKind::Modify:
        record.text = MODIFY_MARKER + head + "From:" + TITLE_OPEN + operation.title + TITLE_CLOSE + "To:" + TITLE_OPEN +
                      operation.newTitle + TITLE_CLOSE + id;
        break;
    case SNodeOperation::EKind::Delete:
        record.text = DELETE_MARKER + head + "Connent:" + TITLE_OPEN + operation.title + TITLE_CLOSE + id;
        break;
    }
    record.node = operation;
    return record;
}

bool COperationRecord::IsCut() const
{
    // The structured operation decides: a title may contain the marker.
    if (node) {
        return false;
    }
    return cut.has_value() || text.find(CUT_MARKER) != std::string::npos;
}

} // namespace trimmer
