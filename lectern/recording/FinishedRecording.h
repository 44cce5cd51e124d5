#pragma once

#include <string>

// What finishing a recording that a crash left fragmented gave, in terms
// that need no FFmpeg header (the program's start reaches the finishing
// through the screen recorder's module).
enum class EFinishedRecording
{
    Finished = 0, // the plain file holds the media; the fragmented file is gone
    Empty = 1,    // the fragmented file held no whole packet; it is gone
    Failed = 2    // nothing changed, the fragmented file is kept
};

struct SFinishedRecording
{
    EFinishedRecording status = EFinishedRecording::Failed;
    double seconds = 0.0; // the longest stream's end
    std::string error;    // what failed
};
