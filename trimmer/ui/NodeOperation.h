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
    std::string id;
};

} // namespace trimmer
