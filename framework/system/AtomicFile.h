#pragma once

#include <string>
#include <string_view>

// Replaces a file's content all at once: the bytes go to a temporary file in
// the same folder, are flushed to the disk and then renamed over the target.
// A crash or a full disk mid-write leaves the old file whole.
class CAtomicFile
{
public:
    enum class Mode
    {
        Normal,
        Private
    };

    // Writes bytes to path. Normal files get mode 0644 (or keep the mode of
    // the file they replace); Private files (saved logins, secrets) get 0600.
    // Returns false, with no temporary file left behind, when any step fails.
    static bool Save(const std::string& path, std::string_view bytes, Mode mode = Mode::Normal);

    // The two halves of Save, for callers that must write early and replace
    // late: WriteTemporary writes and flushes a temporary file beside path and
    // returns its name (empty on failure, nothing left behind); Commit renames
    // it over path; Discard removes it.
    static std::string WriteTemporary(const std::string& path, std::string_view bytes, Mode mode = Mode::Normal);
    static bool Commit(const std::string& temporaryPath, const std::string& path);
    static void Discard(const std::string& temporaryPath);

    // Renames a file that could not be read (malformed) to
    // "<path>.broken-<YYYYmmdd-HHMMSS>" so that the next save cannot destroy
    // what is left of it. Returns the new name, or an empty text on failure.
    static std::string KeepAside(const std::string& path);
};
