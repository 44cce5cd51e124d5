#pragma once

#include <optional>
#include <string>

// The installer's "FreshInstall" marker: the first start after an
// installation shows the first-run guide, once. The marker is looked for in
// the data folder first, then beside the program (the installer may write
// either). Once the guide has been shown the marker is deleted; a marker
// that cannot be deleted (a read-only program folder) is named in a note in
// the data folder instead, so that it does not bring the guide back at every
// start, while a later installation (a new marker) still does.
class CFreshInstallMarker
{
public:
    static constexpr const char* NAME = "FreshInstall";
    static constexpr const char* DONE_NOTE_NAME = "FreshInstall.done";

    CFreshInstallMarker(std::string dataFolder, std::string exeDir);

    // Whether a marker is due (found and not named in the note); remembers it.
    bool Find();
    // Deletes the marker Find found, or writes the note when it stays.
    void Retire();

    const std::optional<std::string>& Found() const { return m_found; }

private:
    // The note's text for a marker: its path and its last change.
    static std::optional<std::string> NoteFor(const std::string& marker);
    std::string NotePath() const;

    std::string m_dataFolder;
    std::string m_exeDir;
    std::optional<std::string> m_found;
};
