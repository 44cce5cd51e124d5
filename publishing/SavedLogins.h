#pragma once

#include <string>
#include <vector>

// The saved logins in the "User" folder of the data folder, both files
// enciphered with FileCipher:
//
// - User/<user folder>/user.dat, one per user name that ever logged in here:
//   {"username":"…","password":""} under the machine identity alone. Only its
//   user name is read (it fills the login dialog's name list), so the
//   password digest is never kept there.
// - User/user.dat, the last login: {"username":"…","date":"…","password":"…"}
//   under the machine identity followed by the fixed word. The main window
//   logs in with it at start-up until the user logs out.
//
// The plain texts are one line of JSON, members in that order, no blanks and
// no line end. Folders are made 0700, files written atomically with 0600.
class CSavedLogins
{
public:
    // userFolder: the "User" folder (without a trailing separator);
    // machineId: the machine identity; word: the pass phrase's fixed word.
    CSavedLogins(std::string userFolder, std::string machineId, std::string word);

    // For this machine: its identity and the endpoint settings' word.
    static CSavedLogins ForThisMachine(std::string userFolder);

    // The folder name of a user name: "%", "/", control characters and a
    // leading "." written as "%XX" (upper-case hex of the byte), every other
    // byte kept. So no name reaches outside the User folder and "." and ".."
    // cannot occur.
    static std::string EncodeFolderName(const std::string& userName);
    // The user name a folder name stands for; false when it holds a "%" that
    // is not followed by two hex digits.
    static bool DecodeFolderName(const std::string& folderName, std::string& userName);

    // The plain texts of the two files.
    static std::string UserRecordText(const std::string& userName);
    static std::string LastLoginText(const std::string& userName, const std::string& date, const std::string& digest);

    // The user names with a readable record in a folder of their own (the
    // record's "username" equal to the folder's decoded name), sorted by byte.
    std::vector<std::string> SavedUserNames() const;

    // After a successful login: the User folder and the user's folder (when
    // they are missing), the per-user record, then the last-login file. A
    // user folder that cannot be made only leaves its record out. True when
    // the last-login file was written.
    bool Save(const std::string& userName, const std::string& digest, const std::string& date) const;

    std::string LastLoginFile() const { return m_userFolder + "/user.dat"; }
    std::string UserRecordFile(const std::string& userName) const;
    const std::string& UserFolder() const { return m_userFolder; }

private:
    std::string m_userFolder;
    std::string m_machineId;
    std::string m_word;
};
