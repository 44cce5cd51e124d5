#pragma once

#include <string>

// One message box of the recording sequence: caption, markup text, layout
// and icon as CMessageBoxDlg takes them, and a size (0: the box's own).
struct RecordingBox
{
    std::string caption;
    std::string text;
    int layout = 0;
    int icon = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RecordingBox& other) const = default;
};

// Shows the recording sequence's message boxes modally; IDOK or IDCANCEL.
class IRecordingBoxes
{
public:
    virtual ~IRecordingBoxes() = default;

    virtual int Show(const RecordingBox& box) = 0;
};
