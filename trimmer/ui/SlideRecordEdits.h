#pragma once

#include "trimmer/model/SlideRecord.h"
#include "trimmer/ui/NodeOperation.h"

#include <string>
#include <vector>

namespace trimmer {

// The presentation model's slide records as the slide list edits them. A row
// of the list (time, id text) stands for the records of its time whose id,
// without the one leading "0" a rename adds, is the row's id; records are
// found that way, never by position. Holds the list it is given; no window.
class CSlideRecordEdits
{
public:
    // The id of a node made in the editor.
    static constexpr const char* NEW_ID = "0";

    explicit CSlideRecordEdits(std::vector<SlideRecord>& records) : m_records(records) {}

    // A row's committed title: the rename of the row's record (its id marked
    // once) or, when the row has none, the add of a new node (replacing a new
    // node of the same time). Returns the operation for the log.
    SNodeOperation CommitTitle(int row, const std::string& time, const std::string& rowId, const std::string& oldTitle,
                               const std::string& title);
    // Removes every record of the row; the id of the first one removed, or
    // empty when there was none.
    std::string RemoveRow(const std::string& time, const std::string& rowId);
    // Removes one record of the row, the one with the title when there is one.
    void Remove(const std::string& time, const std::string& rowId, const std::string& title);
    // Gives the first record of the row the title.
    void Retitle(const std::string& time, const std::string& rowId, const std::string& title);
    void Add(const std::string& recordId, const std::string& title, const std::string& time);

    // A record belongs to a row when the times are equal and the record's id,
    // with one leading "0" removed from an id longer than one character,
    // equals the row's id.
    static bool RecordBelongsTo(const SlideRecord& record, const std::string& time, const std::string& rowId);
    static std::string RowIdOf(const std::string& recordId);
    // The id a record gets when it is renamed: marked once with a leading "0".
    static std::string RenamedId(const std::string& recordId);
    // A committed title without control characters (the presentation file cannot hold them).
    static std::string CleanTitle(const std::string& title);

private:
    std::vector<SlideRecord>::iterator FindFirst(const std::string& time, const std::string& rowId);

    std::vector<SlideRecord>& m_records;
};

} // namespace trimmer
