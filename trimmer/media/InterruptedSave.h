#pragma once

#include <string>

// What an interrupted chapter save leaves in a data folder, and how it is
// undone. The save keeps each original as a hard link "<name>.presave" before
// it renames the new file over it, and marks the point after which the save
// counts as done with COMMITTED_MARKER. A save stopped before that point
// (a crash, a power loss, SIGKILL) is rolled back: every ".presave" is put
// back, so the chapter is exactly as before the save. A save stopped after it
// is finished: the superseded versions go. The save's temporaries (pieces,
// joined recordings, the presentation file under a temporary name) are
// removed in both cases.
class CInterruptedSave
{
public:
    static constexpr const char* PRESAVE_SUFFIX = ".presave";
    static constexpr const char* COMMITTED_MARKER = ".chapter-save.committed";

    enum class EOutcome
    {
        // No save was interrupted.
        Clean,
        // The chapter is back as it was before the interrupted save.
        RolledBack,
        // The interrupted save had replaced every file: it is completed.
        Completed,
        // Something could not be put back; the ".presave" files that are the
        // only copies of the old files are kept.
        Failed
    };

    // Looks for an interrupted save in dataFolder and undoes or completes it;
    // logs what it did. A ".presave" is deleted only when it is a second name
    // of the file that stays (same inode), or after a committed save.
    static EOutcome Recover(const std::string& dataFolder);

    // Whether name is one of the save's temporaries: a piece ("screen_<n>.mp4",
    // "ppt_<n>.mp4"), a joined recording ("<name>.joining.mp4") or the
    // presentation file under a temporary name (".tavroPresentation.xml.XXXXXX").
    static bool IsSaveTemporary(const std::string& name);
};
