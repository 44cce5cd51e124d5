#pragma once

#include "markup/MarkupPicture.h"

#include <string>

class CMarkupElement;

// The record behind every row of the course lists: the row's markup text and
// the tree parsed from it with the list's own markup context (CMarkupListCtrl), plus what the
// lists keep about the row. The list box owns it: deleting the row releases
// the tree and frees the record.
struct ListItemData
{
    std::string m_markup;
    CMarkupElement* m_element = nullptr;
    // The course's index (-2 in the single-chapter list, where the row is the course).
    int m_courseIndex = -2;
    // -2 in the single-chapter list; -1 on a course row, the chapter's index on a chapter row.
    int m_chapterIndex = -2;
    // The row's publish state in the multi-chapter list.
    int m_state = 0;
    // The row's last drawing, copied while the row has not changed.
    CMarkupPicture m_picture;
};
