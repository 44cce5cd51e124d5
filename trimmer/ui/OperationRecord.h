#pragma once

#include "trimmer/model/CutRange.h"
#include "trimmer/ui/NodeOperation.h"

#include <optional>
#include <string>

namespace trimmer {

// One record of the editor's operation log: the text the log keeps and
// writes ("Oper:<<Cut>>Start:<<%d>>End:<<%d>>" for a cut, the slide list's
// "Oper:<<Add>>..." forms for node edits) and the structured operation undo
// and redo use.
struct COperationRecord
{
    static constexpr const char* CUT_MARKER = "Oper:<<Cut>>";
    static constexpr const char* ADD_MARKER = "Oper:<<Add>>";
    static constexpr const char* MODIFY_MARKER = "Oper:<<Modify>>";
    static constexpr const char* DELETE_MARKER = "Oper:<<Delete>>";
    static constexpr const char* TITLE_OPEN = "<<$$";
    static constexpr const char* TITLE_CLOSE = "$$>>";

    static COperationRecord Cut(const CutRange& cut);
    static COperationRecord Node(const SNodeOperation& operation);

    // A cut record: a cut operation, or a record without a structured
    // operation whose text contains "Oper:<<Cut>>".
    bool IsCut() const;

    std::string text;
    std::optional<CutRange> cut;
    std::optional<SNodeOperation> node;
};

} // namespace trimmer
