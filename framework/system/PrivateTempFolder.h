#pragma once

#include <optional>
#include <string>

// The user's own folder for temporary files: mode 0700, owned by the user,
// never reached through a symbolic link. Other users on the machine can
// neither read it nor plant files or links in it.
class CPrivateTempFolder
{
public:
    // "$XDG_RUNTIME_DIR/tavro" when the runtime folder exists and is ours,
    // else "$TMPDIR/tavro-<uid>" (TMPDIR defaulting to /tmp). The folder is
    // created when missing. Returns nothing when the folder exists but is
    // not a private folder of this user.
    static std::optional<std::string> Get();

    // A sub-folder of Get(), created 0700 when missing (e.g. "tavroppt").
    static std::optional<std::string> GetSubFolder(const std::string& name);

    // True when path is a real folder (not a link) owned by this user with no
    // access for group or others.
    static bool IsPrivateFolder(const std::string& path);
};
