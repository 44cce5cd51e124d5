#include "lectern/app/LoginSession.h"

#include "publishing/EndpointSettings.h"
#include "publishing/FileCipher.h"
#include "publishing/LoginPassPhrase.h"
#include "publishing/TavroYunApi.h"

#include "framework/system/JsonText.h"
#include "framework/system/Path.h"

#include <glog/logging.h>
#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The short limit of the saved login's request at start-up.
constexpr long STARTUP_LOGIN_TOTAL_SECONDS = 5;

// The start of a refusal the login's log line quotes.
constexpr std::size_t MAX_LOGGED_REPLY_BYTES = 200;

} // namespace

std::string CLoginSession::SavedFile(const std::string& userFolder)
{
    return CPath::Join(userFolder, "user.dat");
}

std::optional<CLoginSession::SavedLogin> CLoginSession::ReadSaved(const std::string& userFolder)
{
    const std::string file = SavedFile(userFolder);
    struct stat info
    {
    };
    if (::stat(userFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || ::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    const std::string text = FileCipher().DecryptFileToText(file, CLoginPassPhrase::Build());
    if (text.empty())
        return std::nullopt;
    Json::Value root;
    if (!CJsonText::Parse(text, root) || !root.isObject())
        return std::nullopt;
    SavedLogin saved;
    saved.userName = root["username"].isString() ? root["username"].asString() : std::string();
    saved.md5Password = root["password"].isString() ? root["password"].asString() : std::string();
    return saved;
}

bool CLoginSession::DeleteSaved(const std::string& userFolder)
{
    const std::string file = SavedFile(userFolder);
    if (::unlink(file.c_str()) == 0 || errno == ENOENT)
        return true;
    LOG(ERROR) << "Cannot delete the saved login: " << std::strerror(errno);
    return false;
}

std::string CLoginSession::TryLogin(std::shared_ptr<CTavroYunApi>& client, bool startUp, const std::string& userName,
                                    const std::string& md5Password)
{
    if (userName.empty() || md5Password.empty())
        return "the user name or the password is empty";
    const CEndpointSettings endpoints = CEndpointSettings::Load();
    const std::string base = endpoints.CloudApiBase();
    if (base.empty())
        return "no cloud service address is set";
    // Upload workers still inside a request keep the old client alive.
    client = std::make_shared<CTavroYunApi>(base, SITE_CODE, userName, md5Password);
    client->SetOnlineProbeUrl(endpoints.OnlineProbe());
    if (startUp) {
        YunTimeouts timeouts;
        timeouts.totalSeconds = STARTUP_LOGIN_TOTAL_SECONDS;
        timeouts.probeSeconds = std::min(timeouts.probeSeconds, STARTUP_LOGIN_TOTAL_SECONDS);
        timeouts.connectSeconds = std::min(timeouts.connectSeconds, STARTUP_LOGIN_TOTAL_SECONDS);
        client->SetTimeouts(timeouts);
    }
    std::string reply;
    int state = -1;
    client->Authorize(reply, state);
    if (startUp)
        client->SetTimeouts(YunTimeouts{});
    if (state == 1)
        return reply;
    if (state == 2)
        return "no answer from " + base + "/authorize (time-out or connection lost)";
    Json::Value root;
    if (!CJsonText::Parse(reply, root) || !root.isObject())
        return "the service refused it (" + reply.substr(0, MAX_LOGGED_REPLY_BYTES) + ")";
    if (!root["token"].isString() || root["token"].asString().empty())
        return "the service's answer holds no token";
    client->SetToken(root["token"].asString());
    return std::string();
}
