#pragma once

#include <string>

namespace trimmer {

// The fields of a slide-list edit, kept beside its text record in the
// operation log so that undo and redo never parse titles out of the text.
struct SNodeOperation
{
    enum class EKind
    {
        Add,
        Modify,
        Delete
    };
    EKind kind = EKind::Add;
    int row = 0;          // the row at the time of the change
    std::string time;     // HH:MM:SS
    std::string title;    // added or deleted title; the old title of a rename
    std::string newTitle; // rename only
    std::string id;       // the row's id text, as the record's text shows it
    // Delete only: the id of the slide record removed with the row ("05" for
    // renamed slide 5), so that undo brings the record back as it was; empty
    // when no record belonged to the row.
    std::string recordId;
};

} // namespace trimmer
