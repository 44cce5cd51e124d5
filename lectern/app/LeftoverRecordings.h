#pragma once

#include "lectern/core/CourseInfo.h"
#include "lectern/recording/FinishedRecording.h"

#include <functional>
#include <string>

// Finishes the recordings that a crash (a killed program, a power loss) left
// in the chapters of the library. A recording runs into screen.mp4.tmp and
// video.mp4.part, fragmented so that each plays up to about its last second;
// a normal stop finishes both into screen.mp4 and video.mp4. When the
// program did not get to its stop, the next start finishes them here: the
// two files, the presentation's title and total time (from the screen
// recording's length), and the course's package files. Runs once at start,
// before any recording, while the single-instance lock is held.
class CLeftoverRecordings
{
public:
    static constexpr const char* SCREEN_FILE = "screen.mp4";
    static constexpr const char* SCREEN_LEFTOVER = "screen.mp4.tmp";
    static constexpr const char* CAMERA_FILE = "video.mp4";
    static constexpr const char* CAMERA_LEFTOVER = "video.mp4.part";

    enum class ECourseStyle
    {
        SingleChapter,
        MultiChapter
    };

    // Turns one fragmented leftover into its plain file (the program does it
    // through the screen recorder's module, which holds FFmpeg).
    using Finisher = std::function<SFinishedRecording(const std::string& leftover, const std::string& output)>;

    // Finishes the leftovers of every chapter of courses and rebuilds the
    // package of each course that had one. A chapter without a name (a
    // single-chapter course's chapters are named by their presentation,
    // which the stop did not get to title) takes the name the recording had.
    // Returns the chapters finished.
    static int FinishCourses(CourseList& courses, ECourseStyle style, const Finisher& finish);

private:
    // true when the chapter had a leftover recording.
    static bool FinishChapter(ChapterInfo& chapter, ECourseStyle style, const Finisher& finish);
    // Finishes one leftover into its file; the recorded seconds, or -1 when
    // there was none or nothing could be kept.
    static double FinishFile(const std::string& leftover, const std::string& output, const Finisher& finish);
    static void FinishPresentation(const std::string& dataFolder, const std::string& title, double seconds);
};
