#include "publishing/SavedLogins.h"

#include "publishing/EndpointSettings.h"
#include "publishing/FileCipher.h"
#include "publishing/LogCollect.h"
#include "publishing/LoginPassPhrase.h"
#include "publishing/MachineIdentity.h"

#include "framework/system/JsonText.h"

#include <glog/logging.h>
#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr const char* RECORD_NAME = "user.dat";
constexpr mode_t FOLDER_MODE = 0700;

bool NeedsEscape(unsigned char byte, bool first)
{
    return byte == '%' || byte == '/' || byte < 0x20 || byte == 0x7F || (first && byte == '.');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsDirectory(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes a private folder, or makes an existing one of ours private.
bool MakePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), FOLDER_MODE) == 0)
        return true;
    if (errno != EEXIST || !IsDirectory(path)) {
        LOG(WARNING) << "Cannot make a folder for the saved logins: " << std::strerror(errno);
        return false;
    }
    ::chmod(path.c_str(), FOLDER_MODE);
    return true;
}

// The "username" string of a record, or false.
bool ReadUserName(const std::string& text, std::string& userName)
{
    if (text.empty())
        return false;
    Json::Value root;
    if (!CJsonText::Parse(text, root) || !root.isObject() || !root["username"].isString())
        return false;
    userName = root["username"].asString();
    return true;
}

} // namespace

CSavedLogins::CSavedLogins(std::string userFolder, std::string machineId, std::string word)
    : m_userFolder(std::move(userFolder)), m_machineId(std::move(machineId)), m_word(std::move(word))
{
}

CSavedLogins CSavedLogins::ForThisMachine(std::string userFolder)
{
    return CSavedLogins(std::move(userFolder), CMachineIdentity().BuildMachineId(),
                        CEndpointSettings::Load().PassPhraseWord());
}

std::string CSavedLogins::EncodeFolderName(const std::string& userName)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string folder;
    for (std::size_t i = 0; i < userName.size(); ++i) {
        const auto byte = static_cast<unsigned char>(userName[i]);
        if (NeedsEscape(byte, i == 0)) {
            folder += '%';
            folder += HEX[byte >> 4];
            folder += HEX[byte & 0x0F];
        } else {
            folder += static_cast<char>(byte);
        }
    }
    return folder;
}

bool CSavedLogins::DecodeFolderName(const std::string& folderName, std::string& userName)
{
    std::string name;
    for (std::size_t i = 0; i < folderName.size(); ++i) {
        if (folderName[i] != '%') {
            name += folderName[i];
            continue;
        }
        const int high = i + 2 < folderName.size() ? HexValue(folderName[i + 1]) : -1;
        const int low = i + 2 < folderName.size() ? HexValue(folderName[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    userName = std::move(name);
    return true;
}

std::string CSavedLogins::UserRecordText(const std::string& userName)
{
    return "{\"username\":" + JsonQuote(userName) + ",\"password\":\"\"}";
}

std::string CSavedLogins::LastLoginText(const std::string& userName, const std::string& date, const std::string& digest)
{
    return "{\"username\":" + JsonQuote(userName) + ",\"date\":" + JsonQuote(date) +
           ",\"password\":" + JsonQuote(digest) + "}";
}

std::string CSavedLogins::UserRecordFile(const std::string& userName) const
{
    return m_userFolder + "/" + EncodeFolderName(userName) + "/" + RECORD_NAME;
}

std::vector<std::string> CSavedLogins::SavedUserNames() const
{
    std::vector<std::string> names;
    DIR* folder = ::opendir(m_userFolder.c_str());
    if (folder == nullptr)
        return names;
    FileCipher cipher;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string folderName = entry->d_name;
        if (folderName == "." || folderName == "..")
            continue;
        const std::string path = m_userFolder + "/" + folderName;
        std::string expected;
        if (!IsDirectory(path) || !DecodeFolderName(folderName, expected))
            continue;
        std::string recorded;
        if (ReadUserName(cipher.DecryptFileToText(path + "/" + RECORD_NAME, m_machineId), recorded) &&
            recorded == expected)
            names.push_back(recorded);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

bool CSavedLogins::Save(const std::string& userName, const std::string& digest, const std::string& date) const
{
    if (!MakePrivateFolder(m_userFolder))
        return false;
    FileCipher cipher;
    if (MakePrivateFolder(m_userFolder + "/" + EncodeFolderName(userName))) {
        if (cipher.EncryptTextToFile(UserRecordFile(userName), UserRecordText(userName), m_machineId) != 1)
            LOG(WARNING) << "The user's saved login cannot be written.";
    }
    if (cipher.EncryptTextToFile(LastLoginFile(), LastLoginText(userName, date, digest),
                                 CLoginPassPhrase::Join(m_machineId, m_word)) != 1) {
        LOG(WARNING) << "The last login cannot be written.";
        return false;
    }
    return true;
}
