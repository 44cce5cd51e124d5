#pragma once

#include <memory>
#include <optional>
#include <string>

class CTavroYunApi;

// The steps of a login that need no window: the saved login of the user
// folder (User/user.dat, enciphered with the machine's pass phrase), logging
// in with a new cloud client, and deleting the saved login at a logout. The
// main window keeps the login state and shows it.
class CLoginSession
{
public:
    static constexpr const char* SITE_CODE = "gyhtjdanrk";

    struct SavedLogin
    {
        // As saved, blanks kept.
        std::string userName;
        std::string md5Password;
    };

    // The saved login, or none when the folder or the file is missing or the
    // file cannot be deciphered or read.
    static std::optional<SavedLogin> ReadSaved(const std::string& userFolder);
    // Deletes the saved login; false when it is still there (it could not be
    // deleted), true also when there was none.
    static bool DeleteSaved(const std::string& userFolder);
    // Logs in with a new cloud client put into client: an empty text when the
    // service gave a token, else why not (for the log; no secret in it).
    // While the window starts (startUp) the request has a short limit, so a
    // dead service cannot hold the window back long.
    static std::string TryLogin(std::shared_ptr<CTavroYunApi>& client, bool startUp, const std::string& userName,
                                const std::string& md5Password);

private:
    static std::string SavedFile(const std::string& userFolder);
};
